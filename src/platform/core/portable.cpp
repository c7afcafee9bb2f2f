#include "platform/core/portable.h"

#if !KEYRAIN_FROM_CHARS_DOUBLE
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace keyrain::platform {

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod also takes spaces, '+', hexadecimal and "infinity"; from_chars' default form
    // takes none of them but inf and nan, which the readers here never rely on.
    const bool digit = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
    const bool hex = p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (!digit || hex) return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod needs its end
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

}  // namespace keyrain::platform
#endif
