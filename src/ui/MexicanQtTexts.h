#pragma once

#include <QTranslator>

namespace nopalia::ui {

// Qt's own texts (text boxes' context menu, file and message dialogs,
// calendars' buttons) as Mexican Spanish says them. Over Qt's Spanish
// translation when it is installed, with Spain's words replaced ("fichero"
// is "archivo"); without it, the few texts of Qt's windows the program
// shows, from its own table, so they are never left in English.
class MexicanQtTexts final : public QTranslator
{
public:
    // `spanish`: Qt's Spanish translation, or null when it is missing.
    explicit MexicanQtTexts(QTranslator* spanish, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Spain's words in a translated text made Mexican.
    static QString mexican(QString text);

private:
    QTranslator* m_spanish;
};

} // namespace nopalia::ui
