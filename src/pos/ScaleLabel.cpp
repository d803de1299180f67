#include "pos/ScaleLabel.h"

namespace nopalia::pos {

ScaleLabelFormat ScaleLabelFormat::from(const data::SettingsStore& s)
{
    return {s.flag(83),  s.whole(75), s.whole(76), s.whole(77), s.whole(78),
            s.whole(79), s.whole(80), s.whole(81), s.whole(82)};
}

ScaleLabelReading ScaleLabelReading::read(const QString& typed, const ScaleLabelFormat& f)
{
    ScaleLabelReading r;
    if (!f.active || typed.size() != f.length)
        return r;
    const QString prefix = typed.left(f.prefixLength);
    bool whole = !prefix.isEmpty();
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
    r.quantity = typed.mid(weightAt, f.weightWhole) + u'.' +
                 typed.mid(weightAt + f.weightWhole, f.weightLength - f.weightWhole);
    return r;
}

} // namespace nopalia::pos
