#pragma once

#include <QDialog>
#include <QSize>

class QSpinBox;

namespace zk {

class LanguageText;

// Asks how many rows and columns a new table gets. `language` may be missing (the designed texts show).
class TableSizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit TableSizeDialog(const LanguageText* language, QWidget* parent = nullptr);

    QSpinBox* rowsBox() const { return rows_; }
    QSpinBox* columnsBox() const { return columns_; }
    // Columns as width, rows as height.
    QSize tableSize() const;

private:
    QSpinBox* rows_ = nullptr;
    QSpinBox* columns_ = nullptr;
};

} // namespace zk
