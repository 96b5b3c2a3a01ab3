#include "launcher/kDoxJobCadastro.h"

#include "shell/jobs/TnDepoisConverter.h"
#include "shell/jobs/TnInserirOuAtualizarJobCadastroPadrao.h"

namespace kdox {

void TkDoxJobCadastro::DepoisConverter(ks::Session& sender) {
    ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(sender);
}

void TkDoxJobCadastro::Instalar(ks::TnDepoisConverter& depois) {
    depois.Adicionar("TkDoxJobCadastro.DepoisConverter", &TkDoxJobCadastro::DepoisConverter);
}

} // namespace kdox
