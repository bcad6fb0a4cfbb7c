#pragma once

#include "zqbuttonproperties.h"

#include <QFont>

#include <optional>

// Everything the inner button needs to look and behave as set; the control's properties of the
// same names forward here. Defaults are those of a newly placed control.
struct zqButtonSettings
{
#define ZQBUTTON_FIELD(type, name, setter, key, kind, byDefault) type name = byDefault;
    ZQBUTTON_PROPERTIES(ZQBUTTON_FIELD, ZQBUTTON_FIELD)
#undef ZQBUTTON_FIELD
    std::optional<QFont> FontOver; // none: the control's own font
};
