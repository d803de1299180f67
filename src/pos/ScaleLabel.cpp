/*
 * Builds the label format from settings and cuts a typed code by it into the product code and a
 * decimal weight text.
 */
#include "pos/ScaleLabel.h"

namespace nopalia::pos {

ScaleLabelFormat ScaleLabelFormat::from(const data::SettingsStore& s)
{
    using S = data::Setting;
    return {s.flag(S::ActivarPLU),
            s.whole(S::PLULongitudCodigo),
            s.whole(S::PLULongitudIdentificador),
            s.whole(S::PLUIdentificador),
            s.whole(S::PLUPosicion),
            s.whole(S::PLULongitud),
            s.whole(S::PesoPosicion),
            s.whole(S::PesoLongitud),
            s.whole(S::PesoEnteros)};
}

ScaleLabelReading ScaleLabelReading::read(const QString& typed, const ScaleLabelFormat& f)
{
    ScaleLabelReading r;
    // Off, or a length other than the format's, means an ordinary code.
    if (!f.active || typed.size() != f.length)
        return r;
    const QString prefix = typed.left(f.prefixLength);
    bool whole = !prefix.isEmpty();
    // An empty prefix or any character that is not an ASCII digit makes it an error rather than an
    // ordinary code.
    for (QChar c : prefix)
        whole = whole && c.isDigit() && c.unicode() < 128;
    if (!whole) {
        r.kind = Kind::Error;
        r.message = QStringLiteral("El código \"%1\" no es una etiqueta de báscula válida: su "
                                   "identificador \"%2\" no es un número entero, gracias")
                        .arg(typed, prefix);
        return r;
    }
    if (prefix.toLongLong() != f.prefix)
        return r;
    r.kind = Kind::Label;
    r.code = typed.mid(f.codeStart - 1, f.codeLength);
    const int weightAt = f.weightStart - 1;
    // Example: weightStart 8, weightLength 5, weightWhole 2, with "01250" from position 8, gives
    // "01" + "." + "250".
    r.quantity = typed.mid(weightAt, f.weightWhole) + u'.' +
                 typed.mid(weightAt + f.weightWhole, f.weightLength - f.weightWhole);
    return r;
}

} // namespace nopalia::pos
