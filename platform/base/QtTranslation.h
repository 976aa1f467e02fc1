#pragma once
// Qt's own texts in Bulgarian: the edit boxes' context menu, the buttons and captions of the
// standard dialogs, the print preview.

// Loads Qt's Bulgarian translation (qtbase_bg.qm in Qt's translations folder, from the Debian
// package qt6-translations-l10n) into the running application, once. False, and Qt's texts stay
// English, when there is no application object or the file is missing or damaged.
bool InstallQtTranslation();
