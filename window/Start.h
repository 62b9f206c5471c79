// What the program's start adds to the plain Qt start: a clear word where
// there is no display, and one window per user.
#pragma once

class QWidget;

// Where QApplication finds no display to open the window on, Qt would abort
// with a hint to reinstall the program. Between these two calls, around the
// making of the QApplication, that ends the program instead with one French
// line and status 1. Qt's messages meanwhile are held back, and passed on
// once the display is found.
void WatchForNoDisplay();
void DisplayFound();

// One window per user, through a name of the window's own on the session bus.
// Returns true when this start is to show its window: it owns the name, and
// from then on each later start brings it to the front; or there is no bus,
// or the window that owns the name does not answer, and it goes without.
// Returns false only when the user's own running window answered: it has
// come to the front, and this start is to end.
bool TheOneWindow(QWidget *window);
