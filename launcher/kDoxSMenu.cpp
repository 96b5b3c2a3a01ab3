#include "launcher/kDoxSMenu.h"

namespace kdox {

TkDoxSMenu::TkDoxSMenu() : TnFrmMenuTorvane("Arquivos Magnéticos - Torvane") {}

void TkDoxSMenu::CriarBtnToolBar() {
    TnFrmMenuTorvane::CriarBtnToolBar();
    CriarToolButtonMain("TkVorDPVornAgenda", "Agenda Tributária", false, "Agenda Tributária", 0);
}

} // namespace kdox
