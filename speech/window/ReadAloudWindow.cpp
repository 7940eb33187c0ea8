/*
 * The read-aloud window: a text box with a pinyin box and a notice label below it, and a strip
 * that shows or hides a tool panel holding play, stop, volume, rate, pinyin and close controls.
 * Text arrives through handleRequest messages, dropped files or typing. Play loads the pinyin
 * engine on first use and hands the text to SpeechPlayer. The player's wordSpoken signal selects
 * the spoken range in the text box, and its finished and failed signals return the play state to
 * 0. The play state is an int from 0 to 3 held in playState_ and mirrored on the play button.
 * Saving as WAV runs a SpeechQueue straight into a WavWriter. All texts shown to the user are
 * looked up in a language file chosen from the system language.
 */
#include "speech/window/ReadAloudWindow.h"

#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/ShellOpening.h"
#include "editor/rtf/RtfReader.h"
#include "platform/Platform.h"
#include "speech/model/DroppedText.h"
#include "speech/model/PinyinEngine.h"
#include "speech/model/SpeechQueue.h"
#include "speech/model/SpeechRequest.h"
#include "speech/model/WavWriter.h"
#include "speech/window/SpeechPlayer.h"
#include "speech/window/ToolStrip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace zk {

namespace {

// toggleToolPanel restores this width whenever the panel is shown again.
constexpr int toolPanelWidth = 95;
const QString section = QStringLiteral("ZelkorSpeech");

// Draws the logo at run time, a red disc with a bold white "Z", so it needs no image file.
QIcon logoIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(160, 20, 20));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 30, 30);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    return QIcon(pixmap);
}

// selectedText() marks paragraph and line breaks with U+2029 and U+2028. Both become '\n' so the
// pinyin engine sees plain newlines.
QString plainSelection(const QTextEdit& box) {
    QString text = box.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

ReadAloudWindow::ReadAloudWindow(QString ownFolder, Platform& platform, QWidget* parent)
    : QWidget(parent), ownFolder_(std::move(ownFolder)), platform_(platform),
      player_(new SpeechPlayer(this)) {
    setObjectName(QStringLiteral("TZelkorSpeechLDW"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing only hides the window, so its widgets and its text survive for the next request.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Where the classic Song typeface is missing, the system's own font keeps pinyin's tone marks readable.
    if (QFontDatabase::hasFamily(QStringLiteral("SimSun")))
        setFont(QFont(QStringLiteral("SimSun")));
    resize(409, 282);
    // Centred on the primary screen's free area; the move is skipped when there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAcceptDrops(true);

    // Must come first, because applyLanguage and setPlayState write into the widgets it creates.
    buildPanels();
    applyLanguage();
    setPlayState(0);

    connect(player_, &SpeechPlayer::wordSpoken, this, &ReadAloudWindow::selectSpoken);
    // Both a normal end and a failure return the window to state 0.
    connect(player_, &SpeechPlayer::finished, this, [this]() -> void { setPlayState(0); });
    connect(player_, &SpeechPlayer::failed, this, [this](const QString& reason) -> void {
        setPlayState(0);
        // The full reason goes to the log, while the user sees a short localised message that
        // tell() shows only once.
        qWarning("%s", qPrintable(reason));
        tell(message("SpeechPlayErr", QStringLiteral("无法朗读这段文字。")));
    });
}

ReadAloudWindow::~ReadAloudWindow() = default;

void ReadAloudWindow::buildPanels() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    textPanel_ = new QWidget(this);
    textPanel_->setObjectName(QStringLiteral("PanelMainTxt"));
    auto* textLayout = new QVBoxLayout(textPanel_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    textBox_ = new QTextEdit(textPanel_);
    textBox_->setObjectName(QStringLiteral("RichEdit1"));
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The spoken word is shown as a selection, which must stay visible while another window has the focus.
    QPalette palette = textBox_->palette();
    // The inactive highlight colours are copied from the active ones, so the spoken word stays
    // marked when the window loses focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    textBox_->setPalette(palette);
    // Installed on the viewport, where drag and drop events reach the text box.
    textBox_->viewport()->installEventFilter(this);
    textBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textBox_, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& at) -> void {
        // The menu is deleted when the handler returns, after exec() has finished.
        std::unique_ptr<QMenu> menu(textBox_->createStandardContextMenu());
        menu->addSeparator();
        QAction* save = menu->addAction(tr("Save as audio (WAV)..."));
        // Disabled when the text is only whitespace.
        save->setEnabled(!textBox_->toPlainText().trimmed().isEmpty());
        if (menu->exec(textBox_->mapToGlobal(at)) == save)
            askSaveAsAudio();
    });
    pinyinBox_ = new QTextEdit(textPanel_);
    pinyinBox_->setObjectName(QStringLiteral("RichEditPY"));
    pinyinBox_->setVisible(false);
    // Some CJK fonts map the tone-marked vowels (ǎ, ǒ, ǐ) to empty glyphs, which also stops the fall-back to
    // another font: the readings take a Latin font first.
    QFont pinyinFont = pinyinBox_->font();
    // The previous family stays second in the list as the fall-back.
    pinyinFont.setFamilies({QStringLiteral("DejaVu Sans"), pinyinFont.family()});
    pinyinBox_->setFont(pinyinFont);
    noticeLabel_ = new QLabel(textPanel_);
    noticeLabel_->setObjectName(QStringLiteral("LabelNotice"));
    noticeLabel_->setWordWrap(true);
    noticeLabel_->setVisible(false);
    textLayout->addWidget(textBox_, 1);
    textLayout->addWidget(pinyinBox_);
    textLayout->addWidget(noticeLabel_);
    // Lets eventFilter keep the pinyin box at half the panel's height as the panel resizes.
    textPanel_->installEventFilter(this);
    root->addWidget(textPanel_, 1);

    toolStrip_ = new ToolStrip(this);
    toolStrip_->setObjectName(QStringLiteral("LabeToolW"));
    connect(toolStrip_, &ToolStrip::clicked, this, &ReadAloudWindow::toggleToolPanel);
    root->addWidget(toolStrip_);

    toolPanel_ = new QWidget(this);
    toolPanel_->setObjectName(QStringLiteral("PanelTool"));
    toolPanel_->setFixedWidth(toolPanelWidth);
    auto* tools = new QVBoxLayout(toolPanel_);
    tools->setContentsMargins(4, 4, 4, 4);
    // Creates a named push button and adds it to the tool column, so buttons appear in the order
    // they are made.
    auto button = [this, tools](const char* name) {
        auto* b = new QPushButton(toolPanel_);
        b->setObjectName(QLatin1String(name));
        tools->addWidget(b);
        return b;
    };
    playButton_ = button("ButtonPaly");
    stopButton_ = button("ButtonStop");
    stopButton_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    volumeSlider_ = new QSlider(Qt::Horizontal, toolPanel_);
    volumeSlider_->setObjectName(QStringLiteral("TrackBarV"));
    // Volume runs from 0 to 100 in steps of 5 and starts at full.
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(5);
    volumeSlider_->setValue(100);
    tools->addWidget(volumeSlider_);
    rateSlider_ = new QSlider(Qt::Horizontal, toolPanel_);
    rateSlider_->setObjectName(QStringLiteral("TrackBarSD"));
    // The rate range and its 0 start match the steps that SpeechSynth::wordsPerMinute accepts.
    rateSlider_->setRange(-10, 10);
    rateSlider_->setValue(0);
    tools->addWidget(rateSlider_);
    pinyinButton_ = button("ButtonShowPY");
    // The stretch pushes the close button and the logo to the bottom of the panel.
    tools->addStretch(1);
    closeButton_ = button("ButtonClose");
    logoButton_ = new QToolButton(toolPanel_);
    logoButton_->setObjectName(QStringLiteral("SpeedButtonTM"));
    logoButton_->setIcon(logoIcon());
    logoButton_->setAutoRaise(true);
    tools->addWidget(logoButton_, 0, Qt::AlignHCenter);
    root->addWidget(toolPanel_);

    connect(playButton_, &QPushButton::clicked, this, &ReadAloudWindow::playOrPause);
    connect(stopButton_, &QPushButton::clicked, this, &ReadAloudWindow::stopReading);
    connect(pinyinButton_, &QPushButton::clicked, this, &ReadAloudWindow::togglePinyin);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(logoButton_, &QToolButton::clicked, this, &ReadAloudWindow::openMakerSite);
    // Moving a slider changes the player at once. speak() also copies both values before starting.
    connect(volumeSlider_, &QSlider::valueChanged, player_, &SpeechPlayer::setVolume);
    connect(rateSlider_, &QSlider::valueChanged, player_, &SpeechPlayer::setRateStep);
}

void ReadAloudWindow::applyLanguage() {
    // The file name is built from the system language's suffix. Its path is kept so each later
    // lookup opens the same file.
    const QString name =
        QStringLiteral("ZelkorNoteBook_%1.SEK").arg(languageSuffix(platform_.systemLanguage()));
    languagePath_ = QDir(ownFolder_).filePath(name);
    const LanguageText language(languagePath_);
    const QString caption = language.text(section, QStringLiteral("Cap")) + QLatin1String(versionText);
    setWindowTitle(caption);
    QGuiApplication::setApplicationDisplayName(caption);
    stopButton_->setText(language.text(section, QStringLiteral("TZ")));
    pinyinButton_->setText(language.text(section, QStringLiteral("PY")));
    closeButton_->setText(language.text(section, QStringLiteral("Close")));
    logoButton_->setToolTip(language.text(section, QStringLiteral("TM")));
    volumeSlider_->setToolTip(language.text(section, QStringLiteral("YYv")));
    rateSlider_->setToolTip(language.text(section, QStringLiteral("YYs")));
}

void ReadAloudWindow::setPlayState(int state) {
    playState_ = state;
    playButton_->setProperty("state", state);
    // Indexed by the state, which must therefore be 0..3. States 1 and 3 share a text, and both
    // show the pause icon below.
    static const char* const keys[] = {"Play", "ZT", "HF", "ZT"};
    // The language file is opened anew for every lookup.
    playButton_->setText(LanguageText(languagePath_).text(section, QLatin1String(keys[state])));
    const bool speaking = state == 1 || state == 3;
    playButton_->setIcon(style()->standardIcon(speaking ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // Emitted on every call, even when the state has not changed.
    Q_EMIT playStateChanged(state);
}

void ReadAloudWindow::openMakerSite() {
    // The maker's home page is the one the release set in the language file, as for the note program.
    const LanguageText language(languagePath_);
    const QString address = webAddress(language, QStringLiteral("Home"));
    // With no address in the language file, the user gets a message instead of a shell call.
    if (address.isEmpty()) {
        tell(noAddressMessage(language));
        return;
    }
    const QString failure =
        shellFailureMessage(platform_.openWithShell(address, QString()), address, language);
    // An empty text means the shell opened the address.
    if (!failure.isEmpty())
        tell(failure);
}

QString ReadAloudWindow::notice() const {
    // Empty while the label is hidden, that is, until tell() has shown something.
    return noticeLabel_->isHidden() ? QString() : noticeLabel_->text();
}

QString ReadAloudWindow::message(const char* key, const QString& fallback) const {
    const LanguageText language(languagePath_);
    return messageText(&language, key, fallback);
}

QString ReadAloudWindow::failure(const char* key, const QString& fallback, const Error& error) const {
    const LanguageText language(languagePath_);
    return failureText(&language, key, fallback, error);
}

void ReadAloudWindow::tell(const QString& reason) {
    // Each reason is shown once: pressing Play again must not pile up messages.
    if (told_.contains(reason))
        return;
    told_.insert(reason);
    noticeLabel_->setText(reason);
    noticeLabel_->setVisible(true);
}

const PinyinEngine* ReadAloudWindow::engine() {
    // A loaded table is kept for the window's life. A failure is not cached, so the next call
    // tries again, while tell() keeps the same reason from showing twice.
    if (engine_ == nullptr) {
        const QString path = QDir(ownFolder_).filePath(QStringLiteral("ZelkorSystem/PinyinTable.txt"));
        Result<PinyinTable> table = PinyinTable::load(path);
        if (!table) {
            tell(failure("SpeechTableErr", QStringLiteral("拼音表无法读取。"), table.error()));
            return nullptr;
        }
        engine_ = std::make_unique<PinyinEngine>(std::move(table.value()));
    }
    return engine_.get();
}

void ReadAloudWindow::handleRequest(const QString& message) {
    // An empty message leaves the window and its text untouched.
    if (message.isEmpty())
        return;
    if (isMinimized())
        showNormal();
    // Reading stops before the text is replaced, so no stale word positions are selected in the
    // new text.
    stopReading();
    const SpeechRequest request = SpeechRequest::parse(message);
    textBox_->setPlainText(request.text);
    // Pending events are handled so the new text is shown before the speaking or pinyin work that
    // follows.
    QCoreApplication::processEvents();
    switch (request.action()) {
    case SpeechRequest::End:
        Q_EMIT endRequested();
        break;
    case SpeechRequest::Speak:
        // The text is read back from the box, so the positions the player reports count the same
        // characters as the document.
        speak(textBox_->toPlainText());
        break;
    case SpeechRequest::ShowPinyin:
        // The whole text is selected and the pinyin box cleared, so togglePinyin takes the branch
        // that shows readings instead of the one that hides them.
        textBox_->selectAll();
        pinyinBox_->clear();
        togglePinyin();
        break;
    case SpeechRequest::LoadOnly:
        break;
    }
}

void ReadAloudWindow::hidePinyin() {
    pinyinBox_->clear();
    pinyinBox_->setVisible(false);
}

void ReadAloudWindow::speak(const QString& text) {
    // The pinyin box is hidden when reading starts.
    if (pinyinBox_->isVisible())
        hidePinyin();
    if (text.trimmed().isEmpty())
        return;
    const PinyinEngine* pinyin = engine();
    if (pinyin == nullptr)
        return;
    player_->setVolume(volumeSlider_->value());
    player_->setRateStep(rateSlider_->value());
    player_->start(*pinyin, text);
    // State 1 is set only when the player is actually playing. A failed start leaves the state to
    // the failed signal.
    if (player_->state() == SpeechPlayer::State::Playing)
        setPlayState(1);
}

void ReadAloudWindow::playOrPause() {
    // State 0 starts reading. States 1 and 3 pause, which gives state 2. State 2 resumes, which
    // gives state 3.
    switch (playState_) {
    case 0:
        speak(textBox_->toPlainText());
        break;
    case 1:
    case 3:
        player_->pause();
        setPlayState(2);
        break;
    case 2:
        player_->resume();
        setPlayState(3);
        break;
    default:
        break;
    }
}

void ReadAloudWindow::stopReading() {
    player_->stop();
    setPlayState(0);
    QTextCursor cursor = textBox_->textCursor();
    // Moving the cursor to 0 removes the selection that marked the spoken word.
    cursor.setPosition(0);
    textBox_->setTextCursor(cursor);
}

void ReadAloudWindow::selectSpoken(qsizetype start, qsizetype end) {
    // The player counts in the plain text, which is what the document's positions count too, as long as the
    // text has not been edited since Play.
    QTextCursor cursor = textBox_->textCursor();
    // characterCount() includes the closing paragraph separator. For "你好" it is 3, so the last
    // position is 2. Clamping keeps positions valid after the text has been shortened.
    const int last = textBox_->document()->characterCount() - 1;
    cursor.setPosition(static_cast<int>(std::min<qsizetype>(start, last)));
    cursor.setPosition(static_cast<int>(std::min<qsizetype>(end, last)), QTextCursor::KeepAnchor);
    textBox_->setTextCursor(cursor);
    textBox_->ensureCursorVisible();
    if (!textBox_->hasFocus())
        textBox_->setFocus();
}

void ReadAloudWindow::togglePinyin() {
    // A box with text means this press hides it. hidePinyin clears it, so the next press shows
    // readings again.
    if (!pinyinBox_->toPlainText().isEmpty()) {
        hidePinyin();
        return;
    }
    const QString selection = plainSelection(*textBox_);
    if (selection.isEmpty())
        return;
    // The length is counted in UTF-16 units.
    if (selection.size() > longestPinyinSelection) {
        tell(message("PinyinTooLong", QStringLiteral("选中的文字太长，拼音框放不下：最多选 %1 个字。"))
                 .arg(longestPinyinSelection));
        return;
    }
    // The wait cursor is restored on every path after this point, including when no engine could
    // be loaded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PinyinEngine* pinyin = engine();
    const QString text = pinyin != nullptr ? pinyin->pinyinText(selection) : QString();
    if (!text.isEmpty()) {
        // Half the panel's height, the same value eventFilter keeps on resize.
        pinyinBox_->setFixedHeight(textPanel_->height() / 2);
        pinyinBox_->setVisible(true);
        pinyinBox_->setPlainText(text);
    }
    QApplication::restoreOverrideCursor();
}

void ReadAloudWindow::toggleToolPanel() {
    const bool shown = toolPanel_->isVisible();
    // Setting the width to 0 while hidden lets the layout give that space to the text panel.
    toolPanel_->setFixedWidth(shown ? 0 : toolPanelWidth);
    toolPanel_->setVisible(!shown);
}

void ReadAloudWindow::loadDroppedFiles(const QStringList& paths) {
    const QString path = DroppedText::lastSuitable(paths);
    // An empty path means none of the dropped files is suitable, so nothing changes.
    if (path.isEmpty())
        return;
    if (DroppedText::isRtf(path)) {
        QTextDocument document;
        const Status read = RtfReader::readFile(path, document);
        if (!read) {
            tell(failure("SpeechReadErr", QStringLiteral("这个文件无法读取。"), read.error()));
            return;
        }
        // The clone is parented to the text box, because the local document is destroyed on
        // return. It replaces the box's document.
        textBox_->setDocument(document.clone(textBox_));
        return;
    }
    const Result<QString> text = DroppedText::readPlainText(path);
    if (!text) {
        tell(failure("SpeechReadErr", QStringLiteral("这个文件无法读取。"), text.error()));
        return;
    }
    textBox_->setPlainText(text.value());
}

bool ReadAloudWindow::saveAsAudio(const QString& path) {
    const PinyinEngine* pinyin = engine();
    if (pinyin == nullptr)
        return false;
    // Synthesises the whole plain text from position 0 at the current rate setting.
    SpeechQueue queue(*pinyin, textBox_->toPlainText(), 0, rateSlider_->value());
    // The writer is created only when the first audio arrives, so the WAV takes the synthesiser's
    // sample rate. A text that gives no audio creates no file.
    std::unique_ptr<WavWriter> writer;
    Status status;
    // The loop stops at the first failure, whether from synthesis, opening or writing.
    while (status && !queue.atEnd()) {
        const Result<SpeechAudio> audio = queue.next();
        if (!audio) {
            status = audio.status();
            break;
        }
        if (writer == nullptr) {
            writer = std::make_unique<WavWriter>(path, audio->sampleRate);
            status = writer->open();
        }
        if (status)
            status = writer->append(audio->pcm);
    }
    // finish(), which commits the file, runs only when every step succeeded.
    if (status && writer != nullptr)
        status = writer->finish();
    if (!status)
        tell(failure("SpeechWavErr", QStringLiteral("声音文件没有保存。"), status.error()));
    // True only when a file was written. A text that gives no audio returns false without any
    // message.
    return status && writer != nullptr;
}

void ReadAloudWindow::askSaveAsAudio() {
    const QString path =
        QFileDialog::getSaveFileName(this, message("SpeechSaveWav", QStringLiteral("另存为声音文件")),
                                     QString(), QStringLiteral("WAV (*.wav)"));
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is not needed here, because failures have already been shown through tell().
    saveAsAudio(path);
    QApplication::restoreOverrideCursor();
}

bool ReadAloudWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textPanel_ && event->type() == QEvent::Resize) {
        pinyinBox_->setFixedHeight(textPanel_->height() / 2);
    } else if (watched == textBox_->viewport()) {
        // Files dropped on the text are loaded, not inserted as their names.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                // Returning true keeps QTextEdit from handling the event itself, which would
                // insert the file names into the text.
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                // Passed to the window's own dropEvent, so drops on the text and drops elsewhere
                // are loaded the same way.
                dropEvent(drop);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReadAloudWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ReadAloudWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are skipped.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The drop is accepted even when none of the paths turns out to be loadable.
    event->acceptProposedAction();
    loadDroppedFiles(paths);
}

} // namespace zk
