#include "core/Dpi.h"

#include <climits>

namespace ostrel {

int ScaleDpi(int value, unsigned toDpi, unsigned fromDpi)
{
    // MulDiv's arithmetic: a positive divisor, the product in 64 bits, half the divisor added
    // towards the sign of the result, the quotient truncated.
    long long multiplicand = value;
    long long multiplier = static_cast<int>(toDpi);
    long long divisor = static_cast<int>(fromDpi);
    if (divisor == 0) return -1;
    if (divisor < 0) {
        multiplicand = -multiplicand;
        divisor = -divisor;
    }
    const long long product = multiplicand * multiplier;
    const long long result = (product < 0 ? product - divisor / 2 : product + divisor / 2) / divisor;
    if (result > INT_MAX || result < -INT_MAX) return -1;
    return static_cast<int>(result);
}

}  // namespace ostrel
