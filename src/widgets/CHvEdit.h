#pragma once
#include <functional>

#include <QLineEdit>
#include <QValidator>

// Keeps only the allowed characters of whatever reaches the text, typed or pasted, drops Tabs
// and, when asked, turns letters to upper case. An empty allowed list lets every character in.
// The maximum length is applied after filtering, so a pasted text loses what is filtered out
// before anything is cut off.
class CHvCharFilter : public QValidator {
    Q_OBJECT
public:
    CHvCharFilter(const QString& allowed, bool upperCase, int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;
    // Whether c gets through (after the turn to upper case).
    bool Admits(QChar c) const;

private:
    QString allowed_;
    bool upperCase_;
    int maxLength_;
};

// The edit field of the data dialogs: a character filter, a maximum length, characters that
// may never be typed, and a lock message shown instead of any change while it is set.
class CHvEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHvEdit(QWidget* parent = nullptr);

    void SetFilter(const QString& allowed, int maxLength, bool upperCase = false);
    void SetForbiddenChars(const QString& forbidden) { forbidden_ = forbidden; }
    // showMessage shows the lock message (through the program's message boxes).
    void SetLockMessage(const QString& message, std::function<void(const QString&)> showMessage);
    bool IsLocked() const;
    bool IsCharAllowed(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString forbidden_;
    QString lockMessage_;
    std::function<void(const QString&)> showMessage_;
};
