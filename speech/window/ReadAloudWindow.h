#pragma once

#include "base/Result.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QSlider;
class QTextEdit;
class QToolButton;
class QPushButton;

namespace zk {

class Platform;
class PinyinEngine;
class SpeechPlayer;
class ToolStrip;

// The read-aloud companion's window: a text box that reads its text aloud with the spoken word selected, a
// pinyin box under it, and a tool panel beside it.
class ReadAloudWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* versionText = "v1.01";
    // A longer selection would keep the window busy for seconds; the pinyin box asks for a smaller one.
    static constexpr qsizetype longestPinyinSelection = 200000;

    // `ownFolder` is the folder of the companion's program: its language files and the pinyin table lie
    // there.
    ReadAloudWindow(QString ownFolder, Platform& platform, QWidget* parent = nullptr);
    ~ReadAloudWindow() override;

    // The Play button's state: 0 idle, 1 speaking, 2 paused, 3 speaking after a resume.
    int playState() const { return playState_; }
    QTextEdit* textBox() const { return textBox_; }
    QTextEdit* pinyinBox() const { return pinyinBox_; }
    SpeechPlayer& player() const { return *player_; }
    // The message shown under the text when speech or pinyin cannot be had; empty when none is shown.
    QString notice() const;

    // A request from the note program: four digits of code, then the text.
    void handleRequest(const QString& message);
    // Loads the last ".txt" or ".rtf" file of a drop; other files are ignored.
    void loadDroppedFiles(const QStringList& paths);

    // The Play button: speaks the text box, pauses, or resumes.
    void playOrPause();
    // Stops speaking and puts the caret back at the start.
    void stopReading();
    // Shows the pinyin of the selection under the text, or hides the pinyin box when it shows some.
    void togglePinyin();
    // The strip beside the text shows or hides the tool panel.
    void toggleToolPanel();
    // Writes the speech of the whole text box to a WAV file; false (and the reason shown) when it cannot.
    bool saveAsAudio(const QString& path);

Q_SIGNALS:
    // A request with code 0 asks the companion to end.
    void endRequested();
    void playStateChanged(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildPanels();
    void applyLanguage();
    void speak(const QString& text);
    void setPlayState(int state);
    void selectSpoken(qsizetype start, qsizetype end);
    void tell(const QString& reason);
    // Texts of the language file's "Mess" section, and failures named in the user's language (the English
    // detail goes to the log).
    QString message(const char* key, const QString& fallback) const;
    QString failure(const char* key, const QString& fallback, const Error& error) const;
    // The logo: the maker's home page, or the reason none opens under the text.
    void openMakerSite();
    void hidePinyin();
    void askSaveAsAudio();
    // The pinyin engine, loaded on first use; nullptr (and the reason shown) when its table cannot be read.
    const PinyinEngine* engine();

    QString ownFolder_;
    Platform& platform_;
    QString languagePath_;
    std::unique_ptr<PinyinEngine> engine_;
    SpeechPlayer* player_ = nullptr;
    int playState_ = 0;
    QSet<QString> told_;

    QWidget* textPanel_ = nullptr;
    QTextEdit* textBox_ = nullptr;
    QTextEdit* pinyinBox_ = nullptr;
    QLabel* noticeLabel_ = nullptr;
    ToolStrip* toolStrip_ = nullptr;
    QWidget* toolPanel_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QSlider* rateSlider_ = nullptr;
    QPushButton* pinyinButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QToolButton* logoButton_ = nullptr;
};

} // namespace zk
