/*
 * Converts numbers, booleans and enumeration values to and from text, with the same result on
 * every thread and locale. Numeric parsing runs through ParseNumber, which reports an Outcome; the
 * Parse functions turn failures into exceptions and the TryParse functions into an empty optional.
 * Integers are scanned as sign and magnitude and then fitted to the type, while floating-point
 * text is first reduced to what std::from_chars accepts. The current culture is a per-thread name
 * that is stored here but not consulted by any conversion.
 */
#include "engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

enum class Outcome { Ok, BadFormat, Overflow };

bool IsNumberSpace(char c) {
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the caller's characters, so it lives no longer than they do; text of
// white space alone becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) {
    // Only A to Z change, whatever the C locale; bytes of multi-byte characters pass through
    // untouched.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// ---- integers ----

struct IntegerText {
    // Starts as a failure, so that the scan can return early on malformed text without setting it.
    Outcome outcome = Outcome::BadFormat;
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// The sign is kept apart from the magnitude so that one scan serves all widths, including the
// lowest Int64, whose magnitude 9223372036854775808 does not fit in a signed 64-bit value.
IntegerText ScanInteger(std::string_view text) {
    IntegerText result;
    std::string_view s = Trim(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        result.negative = s[i] == '-';
        ++i;
    }
    // Catches both empty text and a lone sign.
    if (i == s.size()) return result;
    // Checking every character first makes an overlong number with a stray letter malformed rather
    // than an overflow.
    for (std::size_t k = i; k < s.size(); ++k) {
        if (!IsDigit(s[k])) return result;
    }
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), result.magnitude);
    if (ec == std::errc::result_out_of_range) {
        result.outcome = Outcome::Overflow;
    } else if (ec == std::errc() && ptr == s.data() + s.size()) {
        result.outcome = Outcome::Ok;
    }
    return result;
}

template <class T>
Outcome ToInteger(const IntegerText& scanned, T& out) {
    if (scanned.outcome != Outcome::Ok) return scanned.outcome;
    const std::uint64_t m = scanned.magnitude;
    if constexpr (std::is_signed_v<T>) {
        const auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (scanned.negative) {
            // A signed type reaches one further below zero than above. For Int32 the magnitude
            // 2147483648 is accepted: m - 1 is 2147483647, negated and less 1 it gives
            // -2147483648. Zero is handled apart because m - 1 would wrap around.
            if (m > max + 1) return Outcome::Overflow;
            // -(max + 1) computed without overflowing T.
            out = m == 0 ? T(0) : static_cast<T>(-static_cast<T>(m - 1) - 1);
        } else {
            if (m > max) return Outcome::Overflow;
            out = static_cast<T>(m);
        }
    } else {
        // For unsigned types "-0" reads as 0, while "-1" is well formed but out of range.
        if (scanned.negative && m != 0) return Outcome::Overflow;
        if (m > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return Outcome::Overflow;
        out = static_cast<T>(m);
    }
    return Outcome::Ok;
}

// ---- floating point ----

// The characters handed to std::from_chars: the digits, point and exponent
// of the text without its white space, sign character and group separators.
class PlainNumber {
public:
    // data_ may point into the object's own inline_ array, so a copied pointer would refer to the
    // other object's buffer.
    PlainNumber(const PlainNumber&) = delete;
    PlainNumber& operator=(const PlainNumber&) = delete;
    explicit PlainNumber(std::size_t capacity) {
        if (capacity > sizeof inline_) {
            heap_.resize(capacity);
            data_ = heap_.data();
        }
    }
    // Does not check the capacity; the caller must ask for enough when constructing.
    void Push(char c) { data_[size_++] = c; }
    const char* begin() const { return data_; }
    const char* end() const { return data_ + size_; }

private:
    char inline_[64];
    std::string heap_;
    char* data_ = inline_;
    std::size_t size_ = 0;
};

// Reads an optional sign, then either a special word or digits with an optional point and
// exponent. The characters are copied without separators for std::from_chars, while the loop
// tracks the decimal magnitude needed to tell overflow from underflow. out is written only when
// the outcome is Ok.
template <class T>
Outcome ParseFloating(std::string_view text, T& out) {
    std::string_view s = Trim(text);
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string_view rest = s.substr(i);
    if (EqualsIgnoreCase(rest, "Infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return Outcome::Ok;
    }
    // A sign before NaN is accepted and has no effect on the result.
    if (EqualsIgnoreCase(rest, "NaN")) {
        out = std::numeric_limits<T>::quiet_NaN();
        return Outcome::Ok;
    }

    // Each character read adds at most one to the buffer, so n + 2 is always enough.
    PlainNumber plain(n + 2);
    // std::from_chars rejects a leading plus, so only the minus is passed on.
    if (negative) plain.Push('-');
    int digits = 0;
    bool point = false;
    bool nonZero = false;
    // Decimal magnitude of the first significant digit: the value lies in
    // [10^(magnitude-1), 10^magnitude) before the exponent is applied.
    std::int64_t magnitude = 0;
    // The magnitude counts integer digits from the first non-zero one, or goes down for each zero
    // between the point and the first non-zero digit. "123.4" gives 3; "0.05" gives -1, as 0.05
    // lies in [0.01, 0.1). A comma is skipped only after a digit and before the point: "1,234.5"
    // is copied as "1234.5", whereas ",5" stops at once and is malformed.
    for (; i < n; ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            plain.Push(c);
            ++digits;
            if (!point) {
                if (nonZero || c != '0') ++magnitude;
            } else if (!nonZero && c == '0') {
                --magnitude;
            }
            if (c != '0') nonZero = true;
        } else if (c == '.' && !point) {
            point = true;
            plain.Push('.');
        } else if (c == ',' && !point && digits > 0) {
            // a group separator: ignored wherever it stands in the integer part
        } else {
            break;
        }
    }
    // Rejects empty text, a lone sign, a lone point and unknown words.
    if (digits == 0) return Outcome::BadFormat;

    std::int64_t exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            exponentNegative = s[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(s[j])) {
            plain.Push('e');
            if (exponentNegative) plain.Push('-');
            for (; j < n && IsDigit(s[j]); ++j) {
                plain.Push(s[j]);
                // Growth stops once the value reaches 1'000'000'000, which keeps an endless
                // exponent from overflowing the integer; every digit still goes to
                // std::from_chars.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (exponentNegative) exponent = -exponent;
            i = j;
        }
        // "1e" with no digits leaves the 'e' unread, which makes the text malformed.
    }
    // Anything left over, such as a second point or a comma in the fraction, makes the whole text
    // malformed.
    if (i != n) return Outcome::BadFormat;

    T value{};
    auto [ptr, ec] = std::from_chars(plain.begin(), plain.end(), value);
    if (ec == std::errc() && ptr == plain.end()) {
        out = value;
        return Outcome::Ok;
    }
    // This error does not say whether the value was too large or too small, so the magnitude
    // decides. As a double, "1e400" gives 1 + 400 = 401 and is an overflow; "1e-400" gives 1 - 400
    // = -399 and becomes zero, keeping its sign.
    if (ec == std::errc::result_out_of_range) {
        if (nonZero && magnitude + exponent > 0) return Outcome::Overflow;
        out = negative ? -T(0) : T(0);  // too small for the type
        return Outcome::Ok;
    }
    return Outcome::BadFormat;
}

// ---- either kind ----

template <class T>
Outcome ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_integral_v<T>) {
        return ToInteger(ScanInteger(text), out);
    } else {
        return ParseFloating(text, out);
    }
}

template <class T>
T ParseOrThrow(std::string_view text, const char* typeName) {
    // The message quotes the text as it was given, with its white space.
    T value{};
    switch (ParseNumber(text, value)) {
        case Outcome::Ok:
            return value;
        case Outcome::Overflow:
            throw OverflowException(Quoted(text) + " is outside the range of " + typeName);
        case Outcome::BadFormat:
            break;
    }
    throw FormatException(Quoted(text) + (std::is_integral_v<T> ? " is not an integer" : " is not a number"));
}

template <class T>
std::optional<T> TryParseNumber(std::string_view text) {
    T value{};
    // Malformed and out-of-range text are not told apart here.
    if (ParseNumber(text, value) != Outcome::Ok) return std::nullopt;
    return value;
}

// Takes the shortest digits and the decimal exponent from std::to_chars and places the point
// itself. Exponents from -4 to 14 are written plainly, others with E; float and double share these
// limits.
template <class T>
std::string FormatFloating(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits, then laid out in the general form.
    char scientific[64];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                std::chars_format::scientific);
    std::string_view sci(scientific, static_cast<std::size_t>(result.ptr - scientific));
    const bool negative = !sci.empty() && sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const std::size_t e = sci.find('e');
    std::string digits;
    // 125 arrives as "1.25e+02" and is split into the digits "125" and the exponent 2.
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::string_view exponentText = sci.substr(e + 1);
    // std::from_chars accepts a minus but no plus, so the plus must go or the exponent would stay
    // 0.
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out;
    if (negative) out += '-';
    // Negative zero keeps its sign and is written "-0".
    if (digits == "0") {
        out += '0';
        return out;
    }
    const int count = static_cast<int>(digits.size());
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            // All digits lie before the point: "12" with exponent 3 needs 3 + 1 - 2 = 2 more zeros
            // and gives 1200. Otherwise the point falls inside the digits: "125" with exponent 1
            // gives 12.5.
            if (count <= exponent + 1) {
                out += digits;
                out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
            } else {
                out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
                out += '.';
                out.append(digits, static_cast<std::size_t>(exponent + 1));
            }
        } else {
            out += "0.";
            // The digits "5" with exponent -3 get two zeros after the point, giving 0.005.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits: 1E-05, 1.5E+20.
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    }
    return out;
}

// Each thread starts with the invariant culture; a change on one thread is not seen by others.
thread_local std::string currentCulture(kInvariantCulture);

}  // namespace

std::int32_t ParseInt32(std::string_view text) {
    return ParseOrThrow<std::int32_t>(text, "Int32");
}
std::int64_t ParseInt64(std::string_view text) {
    return ParseOrThrow<std::int64_t>(text, "Int64");
}
std::uint32_t ParseUInt32(std::string_view text) {
    return ParseOrThrow<std::uint32_t>(text, "UInt32");
}
std::uint64_t ParseUInt64(std::string_view text) {
    return ParseOrThrow<std::uint64_t>(text, "UInt64");
}
float ParseFloat(std::string_view text) {
    return ParseOrThrow<float>(text, "Single");
}
double ParseDouble(std::string_view text) {
    return ParseOrThrow<double>(text, "Double");
}

std::optional<std::int32_t> TryParseInt32(std::string_view text) {
    return TryParseNumber<std::int32_t>(text);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return TryParseNumber<std::int64_t>(text);
}
std::optional<std::uint32_t> TryParseUInt32(std::string_view text) {
    return TryParseNumber<std::uint32_t>(text);
}
std::optional<std::uint64_t> TryParseUInt64(std::string_view text) {
    return TryParseNumber<std::uint64_t>(text);
}
std::optional<float> TryParseFloat(std::string_view text) {
    return TryParseNumber<float>(text);
}
std::optional<double> TryParseDouble(std::string_view text) {
    return TryParseNumber<double>(text);
}

// Accepts only the two words, in any case and with white space around them; "1" and "0" give no
// value.
std::optional<bool> TryParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "true")) return true;
    if (EqualsIgnoreCase(s, "false")) return false;
    return std::nullopt;
}

bool ParseBool(std::string_view text) {
    std::optional<bool> value = TryParseBool(text);
    if (!value) throw FormatException(Quoted(text) + " is neither true nor false");
    return *value;
}

std::string FormatInt(std::int64_t value) {
    // The longest 64-bit value takes 20 characters, sign included. std::to_chars writes no
    // terminator, so the string ends at result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatUInt(std::uint64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFloat(float value) {
    return FormatFloating(value);
}
std::string FormatDouble(double value) {
    return FormatFloating(value);
}

std::string CurrentCultureName() {
    return currentCulture;
}

void SetCurrentCulture(std::string_view name) {
    currentCulture.assign(name);
}

// The old name is saved before the new one is set. Scopes must end in reverse order and on the
// thread that opened them, or the wrong name is restored.
CultureScope::CultureScope(std::string_view name) : previous_(currentCulture) {
    SetCurrentCulture(name);
}

CultureScope::~CultureScope() {
    currentCulture = std::move(previous_);
}

// Reads either one number or a comma-separated list of member names whose values are combined with
// bitwise or. With members of value 1 and 4, naming both gives 5.
std::int64_t ParseEnumValue(std::span<const EnumMember> members, std::string_view text,
                            bool ignoreCase, std::string_view typeName) {
    const std::string target =
        typeName.empty() ? std::string("the enumeration") : std::string(typeName);
    std::string_view s = Trim(text);
    if (s.empty()) throw FormatException("an empty text names no member of " + target);
    // A leading digit or sign commits the text to being a number. The value need not belong to any
    // member, and a mixed list such as "1,2" is malformed.
    if (IsDigit(s.front()) || s.front() == '-' || s.front() == '+') {
        std::int64_t value = 0;
        switch (ToInteger(ScanInteger(s), value)) {
            case Outcome::Ok:
                return value;
            case Outcome::Overflow:
                throw OverflowException(Quoted(text) + " is outside the range of " + target);
            case Outcome::BadFormat:
                break;
        }
        throw FormatException(Quoted(text) + " is neither a number nor a member of " + target);
    }
    std::int64_t combined = 0;
    for (;;) {
        const std::size_t comma = s.find(',');
        // Without a comma, find returns npos and substr takes all that remains. An empty piece, as
        // after a trailing comma, is looked up like any other name.
        const std::string_view piece = Trim(s.substr(0, comma));
        const EnumMember* found = nullptr;
        for (const EnumMember& member : members) {
            // The first match in table order wins, which matters when names differ only in case
            // and ignoreCase is set.
            if (ignoreCase ? EqualsIgnoreCase(member.name, piece) : member.name == piece) {
                found = &member;
                break;
            }
        }
        if (found == nullptr) {
            throw FormatException(Quoted(piece) + " is not a member of " + target);
        }
        combined |= found->value;
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return combined;
}

std::string FormatEnumValue(std::span<const EnumMember> members, std::int64_t value) {
    // When several members share a value, the first is named. A combination without its own member
    // is written as a number, which ParseEnumValue reads back.
    for (const EnumMember& member : members) {
        if (member.value == value) return std::string(member.name);
    }
    return FormatInt(value);
}

}  // namespace engine
