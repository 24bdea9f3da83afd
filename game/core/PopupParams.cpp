/*
 * Each call builds a separate parameter object, owned through the returned pointer.
 */
#include "core/PopupParams.h"

eng::Ptr<PopupParams> PopupParams::create() {
    return eng::make<PopupParams>();
}
