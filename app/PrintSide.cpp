#include "app/PrintSide.h"

#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "editor/window/PrintingCommands.h"

#include <QAction>
#include <QComboBox>

namespace zk {

PrintSide::PrintSide(MainWindow& window, const LanguageText& language) : QObject(&window) {
    PrintingSetup setup;
    setup.area = &window.editorSide().area();
    setup.action = [&window](const QString& name) -> QAction* {
        return window.action(name);
    };
    setup.language = &language;
    setup.dialogs = &window.dialogs();
    setup.jobTitle = [&window]() -> QString {
        return window.windowTitle();
    };
    setup.fontSizes = [&window]() -> QStringList {
        QStringList sizes;
        if (const auto* box = window.findChild<QComboBox*>(QStringLiteral("cb_FontSize"))) {
            for (int i = 0; i < box->count(); ++i) {
                sizes.append(box->itemText(i));
            }
        }
        return sizes;
    };
    setup.printDefaults = [&window]() -> PrintOptions {
        const MainWindowState& state = window.state();
        return PrintOptions{QMarginsF(state.printMargins), state.printBackground};
    };
    setup.storePrintDefaults = [&window](const PrintOptions& options) -> void {
        MainWindowState& state = window.state();
        state.printMargins = options.margins.toMargins();
        state.printBackground = options.background;
        const SettingsFile& file = window.settingsFile();
        using N = AppSettings::Number;
        for (const Status& written :
             {AppSettings::writeNumber(file, N::PrintMarginLeft, state.printMargins.left()),
              AppSettings::writeNumber(file, N::PrintMarginRight, state.printMargins.right()),
              AppSettings::writeNumber(file, N::PrintMarginTop, state.printMargins.top()),
              AppSettings::writeNumber(file, N::PrintMarginBottom, state.printMargins.bottom()),
              AppSettings::writeNumber(file, N::PrintBackground, state.printBackground ? 1 : 0)}) {
            if (!written) {
                window.dialogs().showInfo(written.error().text());
                return;
            }
        }
    };
    setup.textDefaults = [&window]() -> EditorSettings {
        const MainWindowState& state = window.state();
        EditorSettings settings;
        settings.margins = state.textMargins;
        settings.lineSpacing = state.lineSpacing;
        settings.defaultFont = state.defaultFont;
        settings.defaultFontSize = state.defaultFontSize;
        return settings;
    };
    setup.storeTextDefaults = [&window](const EditorSettings& settings) -> void {
        MainWindowState& state = window.state();
        if (settings.defaultFont != state.defaultFont) {
            state.defaultFontInstalled = true;
        }
        state.defaultFont = settings.defaultFont;
        state.defaultFontSize = settings.defaultFontSize;
        state.lineSpacing = settings.lineSpacing;
        state.textMargins = settings.margins;
        const SettingsFile& file = window.settingsFile();
        using N = AppSettings::Number;
        for (const Status& written :
             {AppSettings::writeDefaultFont(file, state.defaultFont),
              AppSettings::writeNumber(file, N::DefaultFontSize, state.defaultFontSize),
              AppSettings::writeNumber(file, N::LineSpacing, state.lineSpacing),
              AppSettings::writeNumber(file, N::EditorMarginLeft, state.textMargins.left()),
              AppSettings::writeNumber(file, N::EditorMarginRight, state.textMargins.right()),
              AppSettings::writeNumber(file, N::EditorMarginTop, state.textMargins.top()),
              AppSettings::writeNumber(file, N::EditorMarginBottom, state.textMargins.bottom())}) {
            if (!written) {
                window.dialogs().showInfo(written.error().text());
                return;
            }
        }
    };
    commands_ = std::make_unique<PrintingCommands>(std::move(setup));
    connect(&window, &MainWindow::firstShown, this, [&window](const AppSettings& settings) -> void {
        MainWindowState& state = window.state();
        state.printMargins = QMargins(settings.printMarginLeft, settings.printMarginTop,
                                      settings.printMarginRight, settings.printMarginBottom);
        state.printBackground = settings.printBackground == 1;
    });

    const struct {
        const char* name;
        void (PrintingCommands::*handler)();
    } commands[] = {{"IPAGESETUP", &PrintingCommands::setUpPage},
                    {"IPRINT", &PrintingCommands::printNote},
                    {"IPRINTPREVIEW", &PrintingCommands::showPrintPreview}};
    for (const auto& command : commands) {
        QAction* action = window.action(QLatin1String(command.name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, commands_.get(), command.handler);
    }
}

PrintSide::~PrintSide() = default;

} // namespace zk
