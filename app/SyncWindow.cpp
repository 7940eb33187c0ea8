/*
 * Builds the sync dialog with two groups. The settings group has server, user, password and
 * machine fields, the start and close check boxes, the interval box, the test and save buttons and
 * a verdict label. The status group has the last result, a sync button, a step label with a
 * progress bar, and the list of conflict copies. The buttons and the list only emit testRequested,
 * saveRequested, syncRequested and conflictChosen. The caller fills the widgets through the show
 * methods and setSyncing, and reads the fields back through account() and typedPassword().
 */
#include "app/SyncWindow.h"

#include "common/MessageText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zk {

namespace {

// Sets the object name and returns the same widget, so each widget can be created, named and
// stored in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

SyncWindow::SyncWindow(const LanguageText& language, QWidget* parent) : QDialog(parent), language_(language) {
    setObjectName(QStringLiteral("SyncForm"));
    setWindowTitle(message("SyncWinCap", "同步"));
    setMinimumWidth(460);

    settings_ = named(new QGroupBox(message("SyncSettings", "同步设置"), this), "SyncSettings");
    auto* form = new QFormLayout(settings_);
    server_ = named(new QLineEdit(settings_), "SyncServer");
    server_->setPlaceholderText(QStringLiteral("https://"));
    user_ = named(new QLineEdit(settings_), "SyncUser");
    password_ = named(new QLineEdit(settings_), "SyncPassword");
    password_->setEchoMode(QLineEdit::Password);
    machine_ = named(new QLineEdit(settings_), "SyncMachine");
    atStart_ = named(new QCheckBox(message("SyncAtStart", "程序启动时同步"), settings_), "SyncAtStart");
    atClose_ = named(new QCheckBox(message("SyncAtClose", "程序退出时同步"), settings_), "SyncAtClose");
    every_ = named(new QSpinBox(settings_), "SyncEvery");
    // The box runs from 0 to 1440 minutes. At 0 it shows the special text instead of a number.
    every_->setRange(0, 24 * 60);
    every_->setSpecialValueText(message("SyncEveryNever", "不定时同步"));
    every_->setSuffix(QLatin1Char(' ') + message("SyncMinutes", "分钟"));
    form->addRow(message("SyncServer", "服务器地址："), server_);
    form->addRow(message("SyncUser", "用户名："), user_);
    form->addRow(message("SyncPassword", "服务器密码："), password_);
    form->addRow(message("SyncMachine", "本机名称："), machine_);
    form->addRow(atStart_);
    form->addRow(atClose_);
    form->addRow(message("SyncEvery", "定时同步："), every_);
    auto* test = named(new QPushButton(message("SyncTest", "测试连接"), settings_), "SyncTest");
    auto* save = named(new QPushButton(message("SyncSave", "保存设置"), settings_), "SyncSave");
    auto* settingButtons = new QHBoxLayout;
    settingButtons->addWidget(test);
    settingButtons->addStretch(1);
    settingButtons->addWidget(save);
    form->addRow(settingButtons);
    verdict_ = named(new QLabel(settings_), "SyncVerdict");
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(verdict_);

    auto* status = named(new QGroupBox(message("SyncStatus", "同步状态"), this), "SyncStatusBox");
    auto* statusLayout = new QVBoxLayout(status);
    result_ = named(new QLabel(status), "SyncResult");
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    step_ = named(new QLabel(status), "SyncStep");
    progress_ = named(new QProgressBar(status), "SyncProgress");
    // The bar stays hidden until showProgress or setSyncing(true) shows it.
    progress_->hide();
    syncNow_ = named(new QPushButton(message("SyncNowButton", "立即同步"), status), "SyncNowButton");
    auto* resultLine = new QHBoxLayout;
    resultLine->addWidget(result_, 1);
    resultLine->addWidget(syncNow_, 0, Qt::AlignTop);
    statusLayout->addLayout(resultLine);
    statusLayout->addWidget(step_);
    statusLayout->addWidget(progress_);
    statusLayout->addWidget(new QLabel(message("SyncConflicts", "冲突副本（双击打开）："), status));
    conflicts_ = named(new QListWidget(status), "SyncConflicts");
    conflicts_->setMinimumHeight(90);
    statusLayout->addWidget(conflicts_);
    openConflict_ =
        named(new QPushButton(message("SyncOpenConflict", "打开冲突副本"), status), "SyncOpenConflict");
    // The button is off until the list has a current item. The currentItemChanged connection below
    // turns it on, and showConflicts turns it off again.
    openConflict_->setEnabled(false);
    statusLayout->addWidget(openConflict_, 0, Qt::AlignRight);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(message("SyncClose", "关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings_);
    layout->addWidget(status, 1);
    layout->addWidget(buttons);

    connect(test, &QPushButton::clicked, this, &SyncWindow::testRequested);
    connect(save, &QPushButton::clicked, this, &SyncWindow::saveRequested);
    connect(syncNow_, &QPushButton::clicked, this, &SyncWindow::syncRequested);
    // Close only hides the dialog, so the dialog and what its widgets hold remain for the next
    // showing.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    // A double click, an activation and the open button all go through chooseConflict, which
    // reports the current item's text.
    connect(conflicts_, &QListWidget::itemDoubleClicked, this, &SyncWindow::chooseConflict);
    connect(conflicts_, &QListWidget::itemActivated, this, &SyncWindow::chooseConflict);
    connect(openConflict_, &QPushButton::clicked, this, &SyncWindow::chooseConflict);
    connect(conflicts_, &QListWidget::currentItemChanged, this,
            [this](const QListWidgetItem* item) -> void { openConflict_->setEnabled(item != nullptr); });
}

QString SyncWindow::message(const char* key, const char* fallback) const {
    return messageText(&language_, key, QString::fromUtf8(fallback));
}

// The password box is cleared rather than filled. When a sealed password is kept, the placeholder
// says that leaving the box empty keeps it.
void SyncWindow::showAccount(const sync::SyncAccount& account, bool passwordKept) {
    server_->setText(account.server);
    user_->setText(account.user);
    machine_->setText(account.machine);
    atStart_->setChecked(account.atStart);
    atClose_->setChecked(account.atClose);
    every_->setValue(account.everyMinutes);
    password_->clear();
    password_->setPlaceholderText(passwordKept ? message("SyncPasswordKept", "已加密保存；留空则继续使用")
                                               : QString());
}

// The text fields are trimmed of surrounding spaces. The password is not part of the account;
// typedPassword returns it separately, untrimmed.
sync::SyncAccount SyncWindow::account() const {
    sync::SyncAccount account;
    account.server = server_->text().trimmed();
    account.user = user_->text().trimmed();
    account.machine = machine_->text().trimmed();
    account.atStart = atStart_->isChecked();
    account.atClose = atClose_->isChecked();
    account.everyMinutes = every_->value();
    return account;
}

QString SyncWindow::typedPassword() const {
    return password_->text();
}

void SyncWindow::forgetTypedPassword() {
    password_->clear();
}

void SyncWindow::showVerdict(const QString& text, bool good) {
    verdict_->setText(text);
    // A style sheet on the label gives a good verdict one text colour and a bad one another.
    verdict_->setStyleSheet(good ? QStringLiteral("color: #1b6e20;") : QStringLiteral("color: #b00020;"));
}

void SyncWindow::showResult(const QString& text, bool failed) {
    result_->setText(text);
    // On success the style sheet is cleared, so the label falls back to the default colour. The
    // button text switches between retry and sync now.
    result_->setStyleSheet(failed ? QStringLiteral("color: #b00020;") : QString());
    syncNow_->setText(failed ? message("SyncRetry", "重试") : message("SyncNowButton", "立即同步"));
}

void SyncWindow::showProgress(const QString& step, int done, int total) {
    step_->setText(step);
    // With total 0 the range is 0 to 0, which makes QProgressBar show a busy indicator, and the
    // value is set to 0. For example, done 3 and total 10 fill the bar to 3 of 10.
    progress_->setRange(0, total);
    progress_->setValue(total > 0 ? done : 0);
    progress_->show();
}

void SyncWindow::setSyncing(bool syncing) {
    syncNow_->setEnabled(!syncing);
    // The engine keeps its own values beside the settings in the same file while it runs.
    settings_->setEnabled(!syncing);
    if (syncing) {
        // A starting sync shows the running text with no total, so the bar stays busy until the
        // first counted step arrives.
        showProgress(message("SyncRunning", "正在同步…"), 0, 0);
    } else {
        step_->clear();
        progress_->hide();
    }
}

void SyncWindow::showConflicts(const QStringList& captions) {
    conflicts_->clear();
    conflicts_->addItems(captions);
    // After clear() no item is current, so the open button is turned off to match.
    openConflict_->setEnabled(false);
}

void SyncWindow::chooseConflict() {
    // Nothing is emitted when no item is current.
    if (const QListWidgetItem* item = conflicts_->currentItem()) {
        Q_EMIT conflictChosen(item->text());
    }
}

} // namespace zk
