// The text scroll panes scripts show: the list of shown panes of the game
// control that serves the scripts, and their binding to the entities of the
// interface buttons that show them. While no game control serves scripts
// (before one exists, during its teardown) nothing is shown. Main thread
// only.
#pragma once

class TextScrollPane;

// Appends the pane to the shown panes and binds it to the entities of the
// interface elements that show its button; false (nothing changes) when it
// is listed already or no game control serves scripts.
bool ShowTextScrollPane(TextScrollPane* pane);
// Takes the pane out of the list (the others keep their order) and off
// every entity whose pane component is this pane.
void RemoveTextScrollPane(TextScrollPane* pane);
