/*
 * Builds the printing commands and connects the page set-up, print and preview actions to them.
 * PrintingSetup receives callbacks rather than values: font sizes are read from the size box, and
 * the print and text defaults are read from MainWindowState, each time a callback is called. The
 * two store callbacks first update that state and then write each value to the settings file,
 * showing a single message on failure. The state, settings file and dialogs are captured by
 * reference, so they must stay alive as long as the commands.
 */
#include "app/PrintSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/MainWindowState.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "editor/window/PrintingCommands.h"

#include <QAction>
#include <QComboBox>

namespace zk {

PrintSide::PrintSide(PrintSideSetup setup, QObject* parent) : QObject(parent) {
    Q_ASSERT(setup.actions && setup.editors && setup.sizeBox && setup.state && setup.settings &&
             setup.dialogs && setup.language);
    PrintingSetup printing;
    printing.area = setup.editors;
    const ActionSet& actionSet = *setup.actions;
    // These are the same three actions that the loop at the end connects to the command handlers.
    printing.actions = {.print = actionSet[actions::IPRINT],
                        .pageSetup = actionSet[actions::IPAGESETUP],
                        .printPreview = actionSet[actions::IPRINTPREVIEW]};
    printing.language = setup.language;
    printing.dialogs = setup.dialogs;
    // The box is read on every call, so the list always matches what the box offers at that
    // moment.
    printing.fontSizes = [box = setup.sizeBox]() -> QStringList {
        QStringList sizes;
        for (int i = 0; i < box->count(); ++i) {
            sizes.append(box->itemText(i));
        }
        return sizes;
    };
    printing.printDefaults = [&state = *setup.state]() -> PrintOptions {
        // The state keeps whole-number margins. toMargins at storing rounds each side, so a margin
        // of 12.6 comes back as 13.
        return PrintOptions{QMarginsF(state.printMargins), state.printBackground};
    };
    printing.storePrintDefaults = [&state = *setup.state, &file = *setup.settings, &dialogs = *setup.dialogs,
                                   language = setup.language](const PrintOptions& options) -> void {
        // The state changes before anything is written, so a failed write still leaves the new
        // options in effect for this run.
        state.printMargins = options.margins.toMargins();
        state.printBackground = options.background;
        using N = AppSettings::Number;
        // All five statuses are produced while the list is built, so every write is attempted. The
        // loop then only reports the first failure it meets, and any later failures add no further
        // message.
        for (const Status& written :
             {AppSettings::writeNumber(file, N::PrintMarginLeft, state.printMargins.left()),
              AppSettings::writeNumber(file, N::PrintMarginRight, state.printMargins.right()),
              AppSettings::writeNumber(file, N::PrintMarginTop, state.printMargins.top()),
              AppSettings::writeNumber(file, N::PrintMarginBottom, state.printMargins.bottom()),
              AppSettings::writeNumber(file, N::PrintBackground, state.printBackground ? 1 : 0)}) {
            if (!written) {
                dialogs.showInfo(
                    failureText(language, "SetSaveErr", QStringLiteral("设置没有保存。"), written.error()));
                return;
            }
        }
    };
    printing.textDefaults = [&state = *setup.state]() -> EditorSettings {
        EditorSettings settings;
        settings.margins = state.textMargins;
        settings.lineSpacing = state.lineSpacing;
        settings.defaultFont = state.defaultFont;
        settings.defaultFontSize = state.defaultFontSize;
        return settings;
    };
    printing.storeTextDefaults = [&state = *setup.state, &file = *setup.settings, &dialogs = *setup.dialogs,
                                  language = setup.language](const EditorSettings& settings) -> void {
        // Only a different font sets defaultFontInstalled. Picking the same font again leaves the
        // flag as it was.
        if (settings.defaultFont != state.defaultFont) {
            state.defaultFontInstalled = true;
        }
        state.defaultFont = settings.defaultFont;
        state.defaultFontSize = settings.defaultFontSize;
        state.lineSpacing = settings.lineSpacing;
        state.textMargins = settings.margins;
        using N = AppSettings::Number;
        // As with the print options, every write happens before any status is checked, and only
        // the first failure is shown.
        for (const Status& written :
             {AppSettings::writeDefaultFont(file, state.defaultFont),
              AppSettings::writeNumber(file, N::DefaultFontSize, state.defaultFontSize),
              AppSettings::writeNumber(file, N::LineSpacing, state.lineSpacing),
              AppSettings::writeNumber(file, N::EditorMarginLeft, state.textMargins.left()),
              AppSettings::writeNumber(file, N::EditorMarginRight, state.textMargins.right()),
              AppSettings::writeNumber(file, N::EditorMarginTop, state.textMargins.top()),
              AppSettings::writeNumber(file, N::EditorMarginBottom, state.textMargins.bottom())}) {
            if (!written) {
                dialogs.showInfo(
                    failureText(language, "SetSaveErr", QStringLiteral("设置没有保存。"), written.error()));
                return;
            }
        }
    };
    commands_ = std::make_unique<PrintingCommands>(std::move(printing));

    // Pairs each action with its PrintingCommands handler. commands_ is the receiver, so the
    // connections end when the commands are destroyed.
    const struct {
        ActionName name;
        void (PrintingCommands::*handler)();
    } commands[] = {{actions::IPAGESETUP, &PrintingCommands::setUpPage},
                    {actions::IPRINT, &PrintingCommands::printNote},
                    {actions::IPRINTPREVIEW, &PrintingCommands::showPrintPreview}};
    for (const auto& command : commands) {
        QAction* action = actionSet[command.name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, commands_.get(), command.handler);
    }
}

PrintSide::~PrintSide() = default;

} // namespace zk
