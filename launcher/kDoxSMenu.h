#pragma once
#include "launcher/TnFrmMenuTorvane.h"

namespace kdox {

// The module's main menu form: caption "Arquivos Magnéticos - Torvane" and one toolbar button, "Agenda Tributária",
// which opens the sibling module's tax calendar (class "TkVorDPVornAgenda") by class name. The button is there
// whether or not a plug-in registers that class.
class TkDoxSMenu : public TnFrmMenuTorvane {
public:
    TkDoxSMenu();
    void CriarBtnToolBar() override;
};

} // namespace kdox
