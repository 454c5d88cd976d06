#include "ui/form1.h"

// The commands on MIDI records.

namespace velmo {

void TForm1::Delete1Click() {}

void TForm1::Property1Click() {}

void TForm1::EditMidiProperties(std::int32_t) {}

void TForm1::Button1Click() {}

void TForm1::SpeedButton2Click() {}

void TForm1::SpeedButton21Click() {}

void TForm1::ListView1MouseDown(const ListMouseDown&) {}

} // namespace velmo
