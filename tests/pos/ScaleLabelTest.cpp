#include "pos/ScaleLabel.h"

#include <gtest/gtest.h>

using nopalia::pos::ScaleLabelFormat;
using nopalia::pos::ScaleLabelReading;
using Kind = ScaleLabelReading::Kind;

namespace {

// GS1 variable-measure EAN-13: "2" + 1-digit flag, 5-digit item, 5-digit
// weight in grams, check digit.
const ScaleLabelFormat Gs1Weight{true, 13, 2, 20, 3, 5, 8, 5, 2};

TEST(ScaleLabel, ReadsTheProductCodeAndTheWeight)
{
    const struct
    {
        const char* label;
        Kind kind;
        const char* code;
        const char* quantity;
    } cases[] = {
        // The real labels of this table (check digit right) are printed and
        // decoded by zbarimg in BarcodeTest; the reading itself ignores the
        // check digit, so a wrong one (3 for 9) reads the same.
        {"2012345012503", Kind::Label, "12345", "01.250"},
        {"2012345012509", Kind::Label, "12345", "01.250"},
        {"2000042007508", Kind::Label, "00042", "00.750"},
        {"2099999123454", Kind::Label, "99999", "12.345"},
        {"2112345012506", Kind::NotALabel, "", ""}, // another prefix
        {"7501055300075", Kind::NotALabel, "", ""}, // an ordinary EAN-13
        {"201234501250", Kind::NotALabel, "", ""},  // 12 characters
        {"AB12345012503", Kind::Error, "", ""},
    };
    for (const auto& c : cases) {
        const ScaleLabelReading r =
            ScaleLabelReading::read(QString::fromLatin1(c.label), Gs1Weight);
        EXPECT_EQ(r.kind, c.kind) << c.label;
        EXPECT_EQ(r.code, QString::fromLatin1(c.code)) << c.label;
        EXPECT_EQ(r.quantity, QString::fromLatin1(c.quantity)) << c.label;
    }
}

TEST(ScaleLabel, APrefixThatIsNotANumberIsExplainedAndOffMeansOff)
{
    const ScaleLabelReading bad = ScaleLabelReading::read("2X12345012503", Gs1Weight);
    EXPECT_EQ(bad.kind, Kind::Error);
    EXPECT_TRUE(bad.message.contains("2X")) << bad.message.toStdString();

    ScaleLabelFormat off = Gs1Weight;
    off.active = false;
    EXPECT_EQ(ScaleLabelReading::read("2012345012509", off).kind, Kind::NotALabel);
}

} // namespace
