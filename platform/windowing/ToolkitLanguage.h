#pragma once
// Qt's own texts in the language of the program's catalogue: the file
// dialog's labels, the message boxes' buttons, the names of keys in menus.
// And the direction that language is written in: the whole program's layout
// runs right to left for one that is.
//
// The platform's start calls it once the application object is made; a test
// that changes the language calls it again.
void TranslateToolkit();
