#include "data/Retry.h"

#include <QRandomGenerator>
#include <QThread>

namespace nopalia::data {

void pauseBeforeRetry(int attempt)
{
    const int base = 20 * attempt;
    QThread::msleep(unsigned(base + QRandomGenerator::global()->bounded(base)));
}

} // namespace nopalia::data
