// The library's own printf: a state machine over the format string that
// writes to any sink one character at a time.

#include <cmath>
#include <cstring>
#include <limits>

#include "mirel/core/DataSink.h"

namespace mirel {

namespace {

// Turns a format string and its arguments into characters on the sink it is called on, and returns
// how many were written. vprintf walks the format, gathers flags, width and precision into a Spec,
// and hands that with the argument to a Writer made for the call. The Writer lays out padding,
// sign and digits and keeps the running count. Real numbers pass through realField and
// fractionDigits first, so '%f' and '%e' limit and round their digits alike. A malformed
// conversion writes nothing itself, and the text after it is copied as it stands.
enum : unsigned {
    FlagLeft = 1,       // '-'
    FlagPlus = 2,       // '+'
    FlagBlank = 4,      // ' '
    FlagAlternate = 8,  // '#'
    FlagZero = 16,      // '0'
    FlagWidth = 32,     // a width was given
    FlagStarWidth = 64, // the width came from '*'
    FlagPrecision = 128,
};

constexpr int MaxDigits = 64; // integer digits of '%f', fraction digits of '%f' and '%e'
constexpr unsigned DefaultPrecision = 6;
constexpr int ExponentDigits = 3;
// Indexed by digit value. Letters are upper case while the prefix is lower case, so "%#x" of 255
// gives "0xFF".
const char HexDigits[] = "0123456789ABCDEF";

// One parsed conversion. A zero width or precision means nothing by itself: the flags tell "%.0f"
// (precision 0) from "%f" (the default of 6).
struct Spec {
    unsigned flags = 0;
    unsigned width = 0;
    unsigned precision = 0;
};

// Keep this list in step with the switch in vprintf's Conversion state: a letter accepted here
// without a case there would vanish from the output and leave its argument unread.
bool isConversion(char c) {
    return c == 'c' || c == 'd' || c == 'u' || c == 'x' || c == 's' || c == 'f' || c == 'e' || c == 'O';
}

class Writer {
public:
    explicit Writer(DataSink& sink) : m_sink(sink) {}

    int count() const { return m_count; }

    // The count moves with the sink here. Code that writes to the sink by another way, as string
    // and object do, must add to m_count itself.
    void put(char c) {
        m_sink.write(static_cast<uint8_t>(c));
        m_count++;
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; i++) put(c);
    }
    void putDigits(const char* digits, int n) {
        for (int i = 0; i < n; i++) put(digits[i]);
    }

    void integer(const Spec& spec, unsigned long long magnitude, bool negative, unsigned base, bool isSigned);
    void string(const Spec& spec, const char* text);
    // '%f' and '%e' of finite values; inf and nan go to nonFinite.
    void fixed(const Spec& spec, double value);
    void exponent(const Spec& spec, double value);
    void nonFinite(const Spec& spec, double value);
    void object(const Printable* object) {
        if (object) m_count += object->printTo(m_sink);
    }

private:
    // Minus beats '+', and '+' beats a blank. Zero means no sign, and callers then leave it out of
    // the field's length too.
    char signOf(const Spec& spec, bool negative) const {
        if (negative) return '-';
        if (spec.flags & FlagPlus) return '+';
        if (spec.flags & FlagBlank) return ' ';
        return 0;
    }
    int padding(const Spec& spec, int used) const {
        if (!(spec.flags & FlagWidth)) return 0;
        // Subtracted as signed 64-bit: width 3 with 5 characters used gives -2 and so no padding,
        // where unsigned arithmetic would wrap to a huge count.
        long long pad = static_cast<long long>(spec.width) - used;
        return pad > 0 ? static_cast<int>(pad) : 0;
    }
    // Everything but the digits: spaces or zeros, the sign, then the body.
    void numberField(const Spec& spec, char sign, const char* body, int bodyLength);

    DataSink& m_sink;
    int m_count = 0;
};

// The field is spaces, sign or "0x", precision zeros, then digits. "%8.5d" of -42 has 2 digits, 3
// zeros and a sign, which leaves 2 spaces: "  -00042".
void Writer::integer(const Spec& spec, unsigned long long magnitude, bool negative, unsigned base, bool isSigned) {
    char digits[24];
    int n = 0;
    // Digits come out lowest first and are written from the end. The loop runs at least once, so 0
    // prints as "0" even with precision 0. A 64-bit value needs at most 20 decimal digits, which
    // fits the array.
    do {
        digits[n++] = HexDigits[magnitude % base];
        magnitude /= base;
    } while (magnitude);

    int zeros = 0;
    if ((spec.flags & FlagPrecision) && spec.precision > static_cast<unsigned>(n))
        zeros = static_cast<int>(spec.precision) - n;

    char sign = isSigned ? signOf(spec, negative) : 0;
    bool prefix = !isSigned && (spec.flags & FlagAlternate);
    int pad = padding(spec, zeros + n + (sign ? 1 : 0) + (prefix ? 2 : 0));

    if (!(spec.flags & FlagLeft)) repeat(' ', pad);
    if (sign) put(sign);
    if (prefix) {
        put('0');
        put('x');
    }
    repeat('0', zeros);
    while (n > 0) put(digits[--n]);
    if (spec.flags & FlagLeft) repeat(' ', pad);
}

void Writer::string(const Spec& spec, const char* text) {
    if (!text) text = "";
    // The length is measured up to the terminator before precision cuts it, so text must be
    // terminated even for "%.3s". With "%5.3s", "abcdef" becomes "  abc".
    size_t length = std::strlen(text);
    if ((spec.flags & FlagPrecision) && spec.precision < length) length = spec.precision;
    int n = static_cast<int>(length);
    int pad = padding(spec, n);
    if (!(spec.flags & FlagLeft)) repeat(' ', pad);
    m_sink.write(text, n);
    m_count += n;
    if (spec.flags & FlagLeft) repeat(' ', pad);
}

// Spaces go outside the sign, zeros between sign and digits: "%08.2f" of -3.5 has a 4-character
// body and a sign, so 3 zeros give "-0003.50". The zero flag wins when '-' is given as well.
void Writer::numberField(const Spec& spec, char sign, const char* body, int bodyLength) {
    int pad = padding(spec, bodyLength + (sign ? 1 : 0));
    bool zeros = spec.flags & FlagZero;
    if (!zeros && !(spec.flags & FlagLeft)) repeat(' ', pad);
    if (sign) put(sign);
    if (zeros) repeat('0', pad);
    putDigits(body, bodyLength);
    if (!zeros && (spec.flags & FlagLeft)) repeat(' ', pad);
}

void Writer::nonFinite(const Spec& spec, double value) {
    Spec plain = spec;
    // Zeros in front of "inf" would make no sense, so the padding falls back to spaces: "%06f" of
    // minus infinity gives "  -inf". A nan never gets a minus, though '+' or a blank still
    // applies.
    plain.flags &= ~static_cast<unsigned>(FlagZero);
    const char* text = std::isnan(value) ? "nan" : "inf";
    numberField(plain, signOf(spec, std::signbit(value) && !std::isnan(value)), text, 3);
}

// Adds one to the last of n digits, carrying leftwards; true when the carry
// leaves the first digit.
bool roundUp(char* digits, int n) {
    for (int i = n - 1; i >= 0; i--) {
        // The first digit that is not 9 absorbs the carry: "199" becomes "200" and returns false,
        // while "999" becomes "000" and returns true, leaving the caller to supply the leading 1.
        if (digits[i] != '9') {
            digits[i]++;
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// What '%f' and '%e' share: the sign, the digit count after the point and
// whether a point is written.
struct RealField {
    bool negative;
    double magnitude;
    int precision;
    bool point;
};

RealField realField(const Spec& spec, double value) {
    RealField field;
    // Negative zero is not below zero, so it prints without a minus. The sign is settled before
    // rounding, so -0.001 with "%.2f" prints "-0.00".
    field.negative = value < 0;
    field.magnitude = field.negative ? -value : value;
    // Compared while still unsigned: a precision of 2^31 or more would turn
    // negative as an int and slip past the cut.
    unsigned precision = (spec.flags & FlagPrecision) ? spec.precision : DefaultPrecision;
    field.precision = precision > static_cast<unsigned>(MaxDigits) ? MaxDigits : static_cast<int>(precision);
    // '#' keeps the point when there is no fraction: "%#.0f" of 3 gives "3.".
    field.point = field.precision > 0 || (spec.flags & FlagAlternate);
    return field;
}

// The first precision digits after the point of value. Only a rest above one
// half rounds up; true when that carries out of the fraction (always, with
// no fraction digits).
bool fractionDigits(double value, int precision, char* out) {
    // The rest stays below one, so every step yields a digit from 0 to 9. For 2.75 and one digit,
    // 7.5 gives '7' and leaves exactly 0.5, which does not round up: the result is 2.7.
    double rest = value - std::floor(value);
    for (int k = 0; k < precision; k++) {
        rest *= 10.0;
        double digit = std::floor(rest);
        out[k] = static_cast<char>('0' + static_cast<int>(digit));
        rest -= digit;
    }
    if (!(rest > 0.5)) return false;
    return precision > 0 ? roundUp(out, precision) : true;
}

void Writer::fixed(const Spec& spec, double value) {
    RealField field = realField(spec, value);
    value = field.magnitude;
    int precision = field.precision;

    // Integer digits, least significant first, then reversed into the body
    // behind one spare place for a carry out of the top digit.
    char reversed[MaxDigits];
    int intDigits = 0;
    double i = std::floor(value);
    // Values below 1 still get their one '0'. The cap on intDigits keeps the writes inside
    // reversed.
    do {
        reversed[intDigits++] = static_cast<char>('0' + static_cast<int>(std::fmod(i, 10.0)));
        i = std::floor(i / 10.0);
    } while (i >= 1 && intDigits < MaxDigits);

    // Room for the spare place, 64 integer digits, the point and 64 fraction digits, 130 bytes in
    // all. Raising either digit limit must enlarge this too.
    char body[1 + MaxDigits + 1 + MaxDigits];
    char* digits = body + 1;
    for (int k = 0; k < intDigits; k++) digits[k] = reversed[intDigits - 1 - k];

    char fraction[MaxDigits];
    char* first = digits;
    // The fraction is rounded first, and only its carry touches the integer digits. 9.96 with one
    // digit has fraction "9" and rest 0.6: the fraction turns to "0", the integer "9" to "0", and
    // the spare place takes '1', giving "10.0".
    if (fractionDigits(value, precision, fraction) && roundUp(digits, intDigits)) *--first = '1';
    int length = static_cast<int>(digits - first) + intDigits;
    if (field.point) first[length++] = '.';
    std::memcpy(first + length, fraction, precision);
    length += precision;
    numberField(spec, signOf(spec, field.negative), first, length);
}

void Writer::exponent(const Spec& spec, double value) {
    RealField field = realField(spec, value);
    value = field.magnitude;
    int precision = field.precision;

    // Zero keeps these values, since its logarithm is minus infinity. It prints as
    // "0.000000e+000".
    int exp = 0;
    double mantissa = 0;
    if (value > 0) {
        // Rounding down rather than towards zero matters below 1: log10(0.05) is about -1.3, so
        // exp is -2 and the mantissa 5. Truncating would give -1 and a mantissa of 0.5.
        exp = static_cast<int>(std::floor(std::log10(value)));
        // Below 1e-307 the power of ten is subnormal or zero (the smallest
        // doubles would divide by 0 and give an infinite mantissa), so those
        // values are first brought up into the normal range.
        if (exp < std::numeric_limits<double>::min_exponent10)
            mantissa = (value * 1e300) / std::pow(10.0, exp + 300);
        else
            mantissa = value / std::pow(10.0, exp);
        // log10 can land one off at the edges of a decade; keep the leading digit in 1..9.
        if (mantissa >= 10.0) {
            mantissa /= 10.0;
            exp++;
        } else if (mantissa < 1.0) {
            mantissa *= 10.0;
            exp--;
        }
    }

    char lead = static_cast<char>('0' + static_cast<int>(std::floor(mantissa)));
    char fraction[MaxDigits];
    // A carry out of a leading 9 moves to the next decade: 9.96 with one digit becomes "1.0e+001".
    if (fractionDigits(mantissa, precision, fraction) && roundUp(&lead, 1)) {
        lead = '1';
        exp++;
    }

    char body[1 + 1 + MaxDigits + 2 + 16];
    int length = 0;
    body[length++] = lead;
    if (field.point) body[length++] = '.';
    std::memcpy(body + length, fraction, precision);
    length += precision;
    body[length++] = 'e';
    body[length++] = exp < 0 ? '-' : '+';
    unsigned magnitude = static_cast<unsigned>(exp < 0 ? -exp : exp);
    char expDigits[12];
    int n = 0;
    // Lowest digit first, then filled with zeros to ExponentDigits and reversed into the body: an
    // exponent of -5 is written "e-005".
    do {
        expDigits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (n < ExponentDigits) expDigits[n++] = '0';
    while (n > ExponentDigits) n--; // exponents of doubles never need more than three digits
    while (n > 0) body[length++] = expDigits[--n];
    numberField(spec, signOf(spec, field.negative), body, length);
}

} // namespace

int DataSink::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = vprintf(format, args);
    va_end(args);
    return written;
}

int DataSink::vprintf(const char* format, va_list args) {
    enum State { Text, Flags, Width, Precision, Conversion };
    Writer out(*this);
    // A null format returns before an argument is read and counts as nothing written.
    if (!format) return 0;

    State state = Text;
    Spec spec;
    bool widthDigits = false;
    bool widthStar = false;
    const char* p = format;
    // A format that ends inside a conversion just stops: "50%" writes "50" and returns 2.
    while (*p) {
        char c = *p;
        switch (state) {
        case Text:
            p++;
            if (c != '%') {
                out.put(c);
                break;
            }
            // Starts clean, so flags or widths of an earlier conversion cannot leak into this one.
            spec = Spec();
            widthDigits = widthStar = false;
            state = Flags;
            break;

        case Flags:
            // Flags may repeat and come in any order. A '0' is a flag only here; once a width has
            // begun it is a digit, as in "%10d".
            if (c == ' ' || c == '#' || c == '+' || c == '-' || c == '0') {
                spec.flags |= c == ' '   ? FlagBlank
                              : c == '#' ? FlagAlternate
                              : c == '+' ? FlagPlus
                              : c == '-' ? FlagLeft
                                         : FlagZero;
                p++;
            } else if (c == '.') {
                spec.flags |= FlagPrecision;
                state = Precision;
                p++;
            } else if (c == '%') {
                out.put('%');
                state = Text;
                p++;
            } else if (isConversion(c)) {
                // The letter is not consumed: the Conversion state must see it again to choose the
                // argument type. Width and Precision hand over in the same way.
                state = Conversion;
            } else if (c == '*' || (c >= '1' && c <= '9')) {
                spec.flags |= FlagWidth;
                state = Width;
            } else {
                // The unknown character is dropped with the conversion and no argument is taken.
                // Length modifiers fall here too: "%ld" writes just "d".
                state = Text;
                p++;
            }
            break;

        case Width:
            if (c >= '0' && c <= '9') {
                p++;
                if (widthStar) {
                    state = Text;
                    break;
                }
                spec.width = spec.width * 10 + static_cast<unsigned>(c - '0');
                widthDigits = true;
            } else if (c == '*') {
                p++;
                spec.width = static_cast<unsigned>(va_arg(args, int));
                spec.flags |= FlagStarWidth;
                // Digits and a star cannot be mixed, nor a star repeated. The argument has already
                // been taken by then, so "%5*d" uses up one int and writes "d".
                if (widthDigits || widthStar) {
                    state = Text;
                    break;
                }
                widthStar = true;
            } else if (c == '.') {
                spec.flags |= FlagPrecision;
                state = Precision;
                p++;
            } else if (isConversion(c)) {
                state = Conversion;
            } else {
                state = Text;
                p++;
            }
            break;

        case Precision:
            if (c >= '0' && c <= '9') {
                // With no digits after the point the precision stays 0, so "%.f" prints no
                // fraction.
                spec.precision = spec.precision * 10 + static_cast<unsigned>(c - '0');
                p++;
            } else if (isConversion(c)) {
                state = Conversion;
            } else {
                state = Text;
                p++;
            }
            break;

        case Conversion:
            p++;
            state = Text;
            switch (c) {
            // A char arrives promoted to int. Width and flags have no effect on this conversion.
            case 'c': out.put(static_cast<char>(va_arg(args, int))); break;
            case 'd': {
                int v = va_arg(args, int);
                long long wide = v;
                // Negated after widening, because the magnitude of the lowest int, 2147483648,
                // does not fit in an int.
                out.integer(spec, static_cast<unsigned long long>(wide < 0 ? -wide : wide), v < 0, 10, true);
                break;
            }
            // Passed as signed so that '+' and blank apply and '#' adds no "0x"; the value itself
            // is never negative.
            case 'u': out.integer(spec, va_arg(args, unsigned), false, 10, true); break;
            case 'x': out.integer(spec, va_arg(args, unsigned), false, 16, false); break;
            case 's': out.string(spec, va_arg(args, const char*)); break;
            case 'f':
            case 'e': {
                double v = va_arg(args, double);
                // Must come before the digit code, which casts to int: that is undefined for nan
                // and infinity.
                if (!std::isfinite(v))
                    out.nonFinite(spec, v);
                else if (c == 'f')
                    out.fixed(spec, v);
                else
                    out.exponent(spec, v);
                break;
            }
            case 'O': out.object(va_arg(args, const Printable*)); break;
            }
            break;
        }
    }
    return out.count();
}

} // namespace mirel
