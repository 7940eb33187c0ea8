#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace zk {

// The emoticons of a folder shown as pictures to pick from, several at once; a double-click takes the one
// clicked. The names of the files ("01.png" ...) say nothing, so the list shows no text.
class EmoticonPicker : public QDialog {
    Q_OBJECT

public:
    EmoticonPicker(const QString& title, const QString& folder, const QString& okText,
                   const QString& cancelText, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // The files of the emoticons selected, in the order shown.
    QStringList chosenFiles() const;

private:
    QListWidget* list_;
};

} // namespace zk
