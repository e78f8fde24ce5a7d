/*
 * Builds rotations from angles, axes and directions, and reads Euler angles back out of them.
 * Float input is widened to double, worked on there and narrowed once at the end. The public
 * functions check lengths and normalize first, because the direction helpers expect unit vectors.
 * LookRotation normally goes through an orthonormal basis and falls back to the shortest turn that
 * FromToRotation also uses.
 */
#include "engine/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Quaternions hold the sine and cosine of half the angle, so degrees go straight to half-angle
// radians: 90 becomes pi / 4.
constexpr double kHalfDegreeToRadian = kPi / 360.0;

struct Dvec {
    double x, y, z;
};

Dvec Widen(Vector3 v) { return {v.x, v.y, v.z}; }
double Dot(Dvec a, Dvec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Dvec Cross(Dvec a, Dvec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Dvec a) { return std::sqrt(Dot(a, a)); }
Dvec Divide(Dvec a, double d) { return {a.x / d, a.y / d, a.z / d}; }

Quaternion Narrow(double x, double y, double z, double w) {
    // One sign for each rotation, w >= 0, so that equal rotations built by
    // different routes compare equal.
    if (w < 0.0) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

// The quaternion of the orthonormal basis whose columns are right, up and
// forward (the rotation taking x, y, z onto them).
Quaternion FromBasis(Dvec r, Dvec u, Dvec f) {
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    // The four branches keep the square root well above zero, as s is a divisor. For half a turn
    // about y the diagonal is (-1, 1, -1) and the trace is -1, so the m11 branch runs with s = 4
    // and yields (0, 1, 0, 0).
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        return Narrow((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s);
    }
    if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        return Narrow(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        return Narrow((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    return Narrow((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s);
}

Quaternion FromTo(Dvec a, Dvec b) {
    const double d = Dot(a, b);
    if (d >= 1.0 - 1e-12) {
        return Quaternion::identity();
    }
    if (d <= -1.0 + 1e-12) {
        // Half a turn about any axis square to a.
        Dvec axis = Cross(a, {1.0, 0.0, 0.0});
        // The cross product with x vanishes when a lies along x, so y is used instead: a = (1, 0,
        // 0) then gives the axis (0, 0, 1).
        if (Dot(axis, axis) < 1e-12) {
            axis = Cross(a, {0.0, 1.0, 0.0});
        }
        axis = Divide(axis, Length(axis));
        return Narrow(axis.x, axis.y, axis.z, 0.0);
    }
    const Dvec axis = Cross(a, b);
    // With d the cosine of the turn, s is twice the cosine of half the turn. The cross product's
    // length is the full sine, so dividing by s leaves the half-angle sine. At 90 degrees d = 0, s
    // is about 1.414 and w is about 0.707.
    const double s = std::sqrt((1.0 + d) * 2.0);
    return Narrow(axis.x / s, axis.y / s, axis.z / s, 0.5 * s);
}

float NormalizedDegrees(double radians) {
    // fmod keeps the sign of its input, hence the added turn below: -90 becomes 270. NaN fails
    // both comparisons and is returned as NaN.
    double degrees = std::fmod(radians * (180.0 / kPi), 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    float result = static_cast<float>(degrees) + 0.0f;  // folds -0 onto +0
    if (result >= 360.0f) {
        result = 0.0f;  // a hair below 360 that rounded up
    }
    return result;
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const double hx = xDegrees * kHalfDegreeToRadian;
    const double hy = yDegrees * kHalfDegreeToRadian;
    const double hz = zDegrees * kHalfDegreeToRadian;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz: z applies first, then x, then y.
    const double qx = cy * sx * cz + sy * cx * sz;
    const double qy = sy * cx * cz - cy * sx * sz;
    const double qz = cy * cx * sz - sy * sx * cz;
    const double qw = cy * cx * cz + sy * sx * sz;
    // The sign of w is kept as computed, unlike in Narrow: Euler(0, 270, 0) has w of about -0.707.
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::eulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    // Catches both a zero quaternion, which would divide by zero below, and NaN.
    if (!(n > 0.0)) {
        return n == 0.0 ? Vector3::zero() : Vector3(NAN, NAN, NAN);
    }
    // Dividing by the squared length makes the matrix a pure rotation even when the quaternion is
    // not of unit length.
    const double s = 2.0 / n;
    // Elements of the rotation matrix R = Ry * Rx * Rz.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    // In this order of turns m12 is -sin(x), while m02, m22, m10 and m11 all carry a factor
    // cos(x). That factor cancels in atan2 but fades out near the poles, so the limit below
    // switches method within about 0.08 degrees of them.
    const double sinX = -m12;
    double ax, ay, az;
    if (std::fabs(sinX) < 0.999999) {
        ax = std::asin(sinX);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // At a pole the y and z turns act about the same axis: give it all to y.
        ax = sinX > 0.0 ? kPi / 2.0 : -kPi / 2.0;
        // With x at 90 degrees, m00 and -m20 are the cosine and sine of y - z, so y = 50 and z =
        // 20 come back as y = 30 and z = 0.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {NormalizedDegrees(ax), NormalizedDegrees(ay), NormalizedDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Dvec a = Widen(axis);
    const double length = Length(a);
    // Written as a negated test so that a NaN length also gives the identity.
    if (!(length >= 1e-5)) {
        return identity();
    }
    a = Divide(a, length);
    const double half = angle * kHalfDegreeToRadian;
    const double s = std::sin(half);
    return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s),
            static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Dvec f = Widen(forward);
    const double forwardLength = Length(f);
    // A NaN length is not below the limit, so it passes on to the fallback further down.
    if (forwardLength < 1e-5) {
        return identity();
    }
    f = Divide(f, forwardLength);
    Dvec up = Widen(upwards);
    const double upLength = Length(up);
    Dvec right{0.0, 0.0, 0.0};
    double rightLength = 0.0;
    if (upLength >= 1e-5) {
        up = Divide(up, upLength);
        // The operand order sets the handedness: up +y crossed with forward +z gives right +x.
        // Both are unit vectors, so the length is the sine of the angle between them and nears
        // zero when they are parallel.
        right = Cross(up, f);
        rightLength = Length(right);
    }
    if (!(rightLength >= 1e-6)) {
        // No usable up: the shortest turn of +z onto forward (NaN input
        // falls through to here too and gives NaN).
        if (!(forwardLength == forwardLength)) {
            return {NAN, NAN, NAN, NAN};
        }
        return FromTo({0.0, 0.0, 1.0}, f);
    }
    right = Divide(right, rightLength);
    // Upwards need not be square to forward; this rebuilds an up that is, already of unit length.
    // Forward +z with upwards (0, 1, 1) gives right +x and up (0, 1, 0).
    const Dvec u = Cross(f, right);
    return FromBasis(right, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Dvec a = Widen(from);
    Dvec b = Widen(to);
    const double la = Length(a);
    const double lb = Length(b);
    // The negated tests also send NaN input to the identity, before the divisions that give FromTo
    // its unit vectors.
    if (!(la >= 1e-5) || !(lb >= 1e-5)) {
        return identity();
    }
    return FromTo(Divide(a, la), Divide(b, lb));
}

std::string Quaternion::ToString() const { return FormatComponents("(", {x, y, z, w}, 1); }

}  // namespace engine
