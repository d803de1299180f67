#pragma once

#include <QString>

#include <vector>

namespace nopalia::data {

// The rows every new database comes with: the numbered settings with their
// defaults and the rights (modules) that can be granted.
struct SettingRow
{
    int id;
    const char* name;
    const char* value;
};

struct ModuleRow
{
    int id;
    QString name;
    int parent;
};

const std::vector<SettingRow>& defaultSettings();
const std::vector<ModuleRow>& moduleRows();

} // namespace nopalia::data
