#include "framework/font_record.h"

#include <cstdlib>

namespace framework {
namespace {
constexpr int kPixelsPerInch = 96;

// Rounded a * b / c, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    return static_cast<int>(((product < 0) != (c < 0) ? product - half : product + half) / c);
}
} // namespace

int tFontRecord::Size() const {
    return -MulDiv(Height, 72, kPixelsPerInch);
}

void tFontRecord::SetSize(int points) {
    Height = -MulDiv(points, kPixelsPerInch, 72);
}

} // namespace framework
