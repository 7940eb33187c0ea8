#pragma once

#include <QString>

namespace zk {

class IniDocument;

// The tool's settings, read once at start from the INI file beside its program file. Colours keep the
// platform encoding the file uses: low byte red, then green, then blue; a set top bit marks a system colour.
struct CaptureSettings {
    // The button-face system colour; as the fill colour it means "no fill".
    static constexpr qint32 buttonFace = -2147483633;

    qint32 borderColour = 255;
    int borderWidth = 1; // 0..10; 0 draws no outline
    int lineType = 1;    // 0..6, see SelectionPen
    qint32 fillColour = buttonFace;
    bool soundPrompt = true;
    bool limitWidth = false;
    bool limitHeight = false;
    int widthLimit = 560;
    int heightLimit = 350;

    // Every value the document lacks, cannot be read as a number or holds out of range keeps its default.
    static CaptureSettings fromIni(const IniDocument& ini);
    // A missing or unreadable file gives the defaults: the tool never reports a settings problem.
    static CaptureSettings load(const QString& path);
    // The settings file of a tool program: same folder and name, extension ".ini".
    static QString pathBeside(const QString& programFile);

    bool fills() const;
};

} // namespace zk
