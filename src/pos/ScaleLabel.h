#pragma once

#include "data/SettingsStore.h"

#include <QString>

#include <optional>

namespace nopalia::pos {

// Where the product code and the weight sit inside a weighed-item label
// (a variable-measure bar code printed by a scale).
struct ScaleLabelFormat
{
    bool active = false;  // 83
    int length = 0;       // 75
    int prefixLength = 0; // 76
    int prefix = 0;       // 77
    int codeStart = 0;    // 78, 1 = first character
    int codeLength = 0;   // 79
    int weightStart = 0;  // 80
    int weightLength = 0; // 81, integer and decimal digits together
    int weightWhole = 0;  // 82

    static ScaleLabelFormat from(const data::SettingsStore& settings);
};

// What reading a code as a scale label gives.
struct ScaleLabelReading
{
    enum class Kind
    {
        NotALabel, // an ordinary code: use it as typed
        Label,
        Error
    };
    Kind kind = Kind::NotALabel;
    QString code;     // the product code inside the label
    QString quantity; // the weight, "01.250"
    QString message;  // Error: what to show the cashier

    static ScaleLabelReading read(const QString& typed, const ScaleLabelFormat& format);
};

} // namespace nopalia::pos
