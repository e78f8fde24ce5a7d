// Number, bool and enumeration text in the one culture the game reads and
// writes: '.' as the decimal point, ',' as the group separator, whatever the
// machine's locale or the thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// A text that is not a number (or bool, or enumeration member) of the form asked for.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A well-formed number outside the range of the type asked for.
class OverflowException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Parsing -------------------------------------------------------------
//
// Integers: white space around the text, an optional leading '+' or '-', then
// base-10 digits. Floating point: the same, plus a decimal point, group
// separators anywhere in the integer part after its first digit ("1,000.5"),
// an exponent ("1.5e-3"), and the words "NaN" and "Infinity" (any case, with
// a sign for Infinity). White space is space, tab, line feed, vertical tab,
// form feed and carriage return.
//
// A text of another form raises FormatException; a number beyond the type's
// range raises OverflowException: for float and double that is a finite text
// whose value rounds beyond the largest finite value; a value too small for
// the type reads as zero.

std::int32_t ParseInt32(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
std::uint32_t ParseUInt32(std::string_view text);
std::uint64_t ParseUInt64(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

// The same, giving nothing instead of raising either error.
std::optional<std::int32_t> TryParseInt32(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::optional<std::uint32_t> TryParseUInt32(std::string_view text);
std::optional<std::uint64_t> TryParseUInt64(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);

// "true" or "false" in any case, white space around allowed; FormatException otherwise.
bool ParseBool(std::string_view text);
std::optional<bool> TryParseBool(std::string_view text);

// ---- Formatting ----------------------------------------------------------
//
// Integers in base 10 with a leading '-' when negative. Floating point in the
// shortest text that reads back to exactly the same value (so 0.1f gives
// "0.1", 1.0 gives "1", and no value changes on a save and reload), written
// plainly for decimal exponents -4 to 14 ("350", "0.25", "0.0001") and as
// "1.5E+20" / "1E-05" outside them, as the runtime's general form lays them out; "NaN", "Infinity",
// "-Infinity"; "-0" for negative zero.

std::string FormatInt(std::int64_t value);
std::string FormatUInt(std::uint64_t value);
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// ---- Culture hooks -------------------------------------------------------
//
// The game sets a fixed culture on the threads that read content and restores
// the previous one afterwards. Number text here is the same in every culture,
// so these calls change nothing but the remembered name; they stay so that the
// points where the game fixes its culture remain visible and can be checked.

inline constexpr std::string_view kInvariantCulture = "invariant";

// The current thread's culture name; kInvariantCulture until set.
std::string CurrentCultureName();
void SetCurrentCulture(std::string_view name);

// Sets the thread's culture for its lifetime and restores the previous one,
// also when an error passes through.
class CultureScope {
public:
    explicit CultureScope(std::string_view name = kInvariantCulture);
    ~CultureScope();
    CultureScope(const CultureScope&) = delete;
    CultureScope& operator=(const CultureScope&) = delete;

private:
    std::string previous_;
};

// ---- Enumerations --------------------------------------------------------
//
// An enumeration whose members are read from text gets a name table:
//
//   template <> struct engine::EnumNames<game::SceneMode> {
//       static constexpr std::string_view typeName = "SceneMode";  // optional, for messages
//       static constexpr engine::EnumMember members[] = {{"Prologue", 0}, {"Board", 1}};
//   };

struct EnumMember {
    std::string_view name;
    std::int64_t value;
};

template <class E>
struct EnumNames;

// Reads enumeration text as the runtime's enumeration parse does: white space
// around is trimmed; a text that starts with a digit or a sign is a number and
// is taken as it stands, even when no member has that value; otherwise it is
// a comma-separated list of member names (white space around each allowed)
// whose values are combined bitwise. Names compare case-sensitively unless
// ignoreCase. An empty text or a name of no member raises FormatException; a
// number beyond the int64 range raises OverflowException.
std::int64_t ParseEnumValue(std::span<const EnumMember> members, std::string_view text,
                            bool ignoreCase = false, std::string_view typeName = {});

// The name of the member with that value, or the number as text.
std::string FormatEnumValue(std::span<const EnumMember> members, std::int64_t value);

namespace detail {
template <class E>
constexpr std::string_view EnumTypeName() {
    if constexpr (requires { EnumNames<E>::typeName; }) {
        return EnumNames<E>::typeName;
    } else {
        return {};
    }
}
}  // namespace detail

// ParseEnumValue over the enumeration's table; a number that does not fit the
// enumeration's underlying type raises OverflowException.
template <class E>
E ParseEnum(std::string_view text, bool ignoreCase = false) {
    static_assert(std::is_enum_v<E>, "ParseEnum needs an enumeration type");
    using U = std::underlying_type_t<E>;
    constexpr std::string_view typeName = detail::EnumTypeName<E>();
    std::int64_t value = ParseEnumValue(EnumNames<E>::members, text, ignoreCase, typeName);
    bool fits;
    if constexpr (std::is_signed_v<U>) {
        fits = value >= static_cast<std::int64_t>(std::numeric_limits<U>::min()) &&
               value <= static_cast<std::int64_t>(std::numeric_limits<U>::max());
    } else {
        fits = value >= 0 && static_cast<std::uint64_t>(value) <=
                                 static_cast<std::uint64_t>(std::numeric_limits<U>::max());
    }
    if (!fits) {
        std::string message(1, '\'');
        message += text;
        message += "' is outside the range of ";
        message += typeName.empty() ? std::string_view("the enumeration") : typeName;
        throw OverflowException(message);
    }
    return static_cast<E>(static_cast<U>(value));
}

template <class E>
std::optional<E> TryParseEnum(std::string_view text, bool ignoreCase = false) {
    try {
        return ParseEnum<E>(text, ignoreCase);
    } catch (const FormatException&) {
        return std::nullopt;
    } catch (const OverflowException&) {
        return std::nullopt;
    }
}

template <class E>
std::string FormatEnum(E value) {
    return FormatEnumValue(
        EnumNames<E>::members,
        static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

}  // namespace engine
