/*
 * Shares one pen constructed with 0, made on first use.
 */
#include "plat/Pen.h"

namespace plat {

const Pen& Pen::black() {
    static const Pen pen(0);
    return pen;
}

} // namespace plat
