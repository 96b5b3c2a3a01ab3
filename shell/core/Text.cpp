#include "shell/core/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"

namespace ks {

namespace {

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Unicode code points of Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined decode to
// the C1 control of the same value, as the operating system's own conversion does.
constexpr std::array<char32_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a code point, or '?' when the code page has none. C1 controls (U+0080..U+009F) are
// outside the code page: its bytes 0x80..0x9F hold other characters.
char Cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    switch (cp) {
    case 0x20AC:
        return '\x80';
    case 0x201A:
        return '\x82';
    case 0x0192:
        return '\x83';
    case 0x201E:
        return '\x84';
    case 0x2026:
        return '\x85';
    case 0x2020:
        return '\x86';
    case 0x2021:
        return '\x87';
    case 0x02C6:
        return '\x88';
    case 0x2030:
        return '\x89';
    case 0x0160:
        return '\x8A';
    case 0x2039:
        return '\x8B';
    case 0x0152:
        return '\x8C';
    case 0x017D:
        return '\x8E';
    case 0x2018:
        return '\x91';
    case 0x2019:
        return '\x92';
    case 0x201C:
        return '\x93';
    case 0x201D:
        return '\x94';
    case 0x2022:
        return '\x95';
    case 0x2013:
        return '\x96';
    case 0x2014:
        return '\x97';
    case 0x02DC:
        return '\x98';
    case 0x2122:
        return '\x99';
    case 0x0161:
        return '\x9A';
    case 0x203A:
        return '\x9B';
    case 0x0153:
        return '\x9C';
    case 0x017E:
        return '\x9E';
    case 0x0178:
        return '\x9F';
    default:
        return '?';
    }
}

// Decodes one UTF-8 sequence at s[i]. Returns its length and sets cp, or returns 0 for an invalid, overlong,
// surrogate or truncated sequence.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, a trailing odd byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t((a << 8) | b) : char32_t((b << 8) | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : u);
    }
    return out;
}

// The value of the encoding pseudo-attribute of an XML declaration at the start of `bytes` (ASCII-compatible
// encodings only), lower-cased; empty when there is no declaration or no encoding in it.
std::string XmlDeclaredEncoding(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (bytes.substr(i, 5) != "<?xml")
        return {};
    const size_t end = bytes.find("?>", i);
    const std::string_view decl = bytes.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return {};
    p += 8;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '='))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return {};
    const char quote = decl[p++];
    const size_t q = decl.find(quote, p);
    if (q == std::string_view::npos)
        return {};
    return LowerCase(decl.substr(p, q - p));
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Quoted(std::string_view text) {
    std::string s = "'";
    s.append(text);
    s += '\'';
    return s;
}

} // namespace

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

int CompareText(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldAscii(a[i])), y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpperAscii(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = FoldAscii(c);
    return r;
}

size_t CaseInsensitiveHash::operator()(std::string_view s) const {
    // FNV-1a over the folded bytes: equal under SameText means equal hash.
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(FoldAscii(c));
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

namespace {

// Appends the code page form of `utf8`. When `checkNfc` is set, stops and returns false at the first character
// that may not be in composed form (ICU's NFC quick check is not "yes"): the caller then normalises the text and
// converts it again. Every character below U+0300 passes the check, so Portuguese text never pays for it.
bool AppendCodePage(std::string& out, std::string_view utf8, bool checkNfc) {
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        // Copy a run of ASCII in one go: most lines are entirely ASCII.
        size_t j = i;
        while (j < n && static_cast<unsigned char>(utf8[j]) < 0x80)
            ++j;
        if (j > i) {
            out.append(utf8.data() + i, j - i);
            i = j;
            if (i >= n)
                break;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (checkNfc && cp >= 0x300 &&
            u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_NFC_QUICK_CHECK) != UNORM_YES)
            return false;
        out += Cp1252Byte(cp);
        i += len;
    }
    return true;
}

// The NFC form of `utf8` ("a" + combining tilde -> "ã"); ill-formed bytes become U+FFFD.
std::string ToNfc(std::string_view utf8) {
    UErrorCode ec = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(ec);
    const icu::UnicodeString composed =
        U_SUCCESS(ec)
            ? nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size()))), ec)
            : icu::UnicodeString();
    if (U_FAILURE(ec))
        return std::string(utf8);
    std::string out;
    composed.toUTF8String(out);
    return out;
}

} // namespace

void AppendCp1252(std::string& out, std::string_view utf8) {
    const size_t start = out.size();
    if (AppendCodePage(out, utf8, true))
        return;
    // Decomposed accents (a base letter followed by a combining mark, as some systems store them) have a single
    // code page byte only once composed.
    out.resize(start);
    AppendCodePage(out, ToNfc(utf8), false);
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendCp1252(out, utf8);
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 8);
    for (char c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

std::string DecodeInput(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16ToUtf8(bytes.substr(2), true);
    // UTF-16 without a byte order mark: an XML document begins with "<?" in one of the two byte orders.
    if (bytes.starts_with(std::string_view("<\0?\0", 4)))
        return Utf16ToUtf8(bytes, false);
    if (bytes.starts_with(std::string_view("\0<\0?", 4)))
        return Utf16ToUtf8(bytes, true);
    const std::string enc = XmlDeclaredEncoding(bytes);
    if (enc.empty()) {
        // An XML declaration without encoding means UTF-8; anything else without a mark is Windows-1252.
        const size_t first = bytes.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && bytes.substr(first, 5) == "<?xml")
            return std::string(bytes);
        return Cp1252ToUtf8(bytes);
    }
    if (enc == "utf-8" || enc == "utf8" || enc == "us-ascii" || enc == "ascii")
        return std::string(bytes);
    if (enc == "iso-8859-1" || enc == "latin1" || enc == "latin-1" || enc == "iso8859-1")
        return Latin1ToUtf8(bytes);
    return Cp1252ToUtf8(bytes);
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Utf8Left(std::string_view s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n)
                return std::string(s.substr(0, i));
            ++count;
        }
    }
    return std::string(s);
}

std::string FloatToStr(double v) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    if (v == 0)
        return "0"; // also for -0
    // The platform prints at most 15 significant digits, so a sum of doubles such as 0.1 + 0.2 reads "0,3":
    // round to 15 significant digits first, then print the shortest fixed form of that value.
    char sci[64];
    const auto r15 = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14);
    double rounded = v;
    std::from_chars(sci, r15.ptr, rounded, std::chars_format::scientific);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

std::string FloatToStrF(double v, int decimals) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    if (decimals < 0)
        decimals = 0;
    // The platform formats from 15 significant digits, then rounds those half away from zero, so a value stored
    // as 2.67499999... prints "2,68" at two decimals. Reproduce that two-step rounding on decimal digits.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string_view sci(buf, res.ptr - buf);
    const size_t ePos = sci.find('e');
    std::string digits; // 15 significant digits
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits += c;
    int exp10 = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    // Value = 0.d1d2...d15 * 10^(exp10+1); the integer part has intLen digits (may be <= 0).
    const int intLen = exp10 + 1;
    // Digits to keep: integer digits plus `decimals`.
    const int keep = intLen + decimals;
    std::string kept; // the kept digits, as an integer number of units of 10^-decimals
    if (keep < 0) {
        kept = "0";
    } else {
        kept = digits.substr(0, std::min<size_t>(keep, digits.size()));
        while (static_cast<int>(kept.size()) < keep)
            kept += '0';
        if (keep < static_cast<int>(digits.size()) && digits[keep] >= '5') {
            int k = static_cast<int>(kept.size()) - 1;
            while (k >= 0 && kept[k] == '9')
                kept[k--] = '0';
            if (k >= 0)
                ++kept[k];
            else
                kept.insert(kept.begin(), '1');
        }
        if (kept.empty())
            kept = "0";
    }
    while (static_cast<int>(kept.size()) <= decimals)
        kept.insert(kept.begin(), '0');
    std::string out;
    if (v < 0 && kept.find_first_not_of('0') != std::string::npos)
        out += '-';
    out.append(kept, 0, kept.size() - decimals);
    if (decimals > 0) {
        out += ',';
        out.append(kept, kept.size() - decimals, std::string::npos);
    }
    return out;
}

bool TryStrToFloat(std::string_view text, double& out) {
    NumberText n;
    return NumberText::Parse(text, n) && n.ToDouble(out);
}

double StrToFloat(std::string_view text) {
    double v;
    if (!TryStrToFloat(text, v))
        throw EConvertError(Quoted(text) + " não é um valor de ponto flutuante válido");
    return v;
}

bool TryStrToInt(std::string_view text, int64_t& out) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    if (i < n && text[i] == '+' && i + 1 < n && text[i + 1] != '-')
        ++i;
    if (i >= n)
        return false;
    int64_t v;
    const auto res = std::from_chars(text.data() + i, text.data() + n, v);
    if (res.ec != std::errc() || res.ptr != text.data() + n)
        return false;
    out = v;
    return true;
}

int64_t StrToInt(std::string_view text) {
    int64_t v;
    if (!TryStrToInt(text, v))
        throw EConvertError(Quoted(text) + " não é um valor inteiro válido");
    return v;
}

int64_t StrToIntDef(std::string_view text, int64_t def) {
    int64_t v;
    return TryStrToInt(text, v) ? v : def;
}

std::string Trim(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i]))
        ++i;
    while (n > i && IsBlank(s[n - 1]))
        --n;
    return std::string(s.substr(i, n - i));
}

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> items;
    if (s.empty())
        return items;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            items.emplace_back(s.substr(start));
            return items;
        }
        items.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool ignoreCase) {
    if (from.empty())
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const bool hit = s.size() - i >= from.size() &&
                         (ignoreCase ? SameText(s.substr(i, from.size()), from) : s.substr(i, from.size()) == from);
        if (hit) {
            out.append(to);
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace ks
