/*
 * Defines the form's handlers for albums and their entries, which change nothing: clicks, drops,
 * expansions and collapses have empty bodies, and a drag over the tree is answered with accept set
 * to false.
 */
#include "ui/form1.h"

// The commands on albums and album entries.

namespace velmo {

void TForm1::SpeedButton6Click() {}

void TForm1::Property2Click() {}

void TForm1::SpeedButton14Click() {}

void TForm1::TreeView1DragOver(QObject*, QPoint, bool& accept) {
    accept = false;
}

void TForm1::TreeView1DragDrop(QObject*, QPoint) {}

void TForm1::SpeedButton17Click() {}

void TForm1::SpeedButton18Click() {}

void TForm1::TreeView1Expanded(const QModelIndex&) {}

void TForm1::TreeView1Collapsed(const QModelIndex&) {}

void TForm1::SpeedButton22Click() {}

void TForm1::SpeedButton23Click() {}

void TForm1::SpeedButton26Click() {}

void TForm1::SpeedButton16Click() {}

} // namespace velmo
