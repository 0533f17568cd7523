#pragma once

#include "platform/Prompter.h"

class QWidget;

// Shows messages and questions as modal message boxes with German buttons.
class MessageBoxPrompter : public Prompter {
public:
    void message(Kind kind, const QString& caption, const QString& text) override;
    bool question(Kind kind, const QString& caption, const QString& text) override;
    bool questionDefaultNo(Kind kind, const QString& caption, const QString& text) override;
    bool choice(Kind kind, const QString& caption, const QString& text, const QString& goOn, const QString& stop) override;

private:
    bool ask(Kind kind, const QString& caption, const QString& text, bool defaultNo, const QString& yesText = QStringLiteral("&Ja"),
             const QString& noText = QStringLiteral("&Nein"));
};
