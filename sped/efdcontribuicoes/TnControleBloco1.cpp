#include "sped/efdcontribuicoes/TnControleBloco1.h"

#include <algorithm>

#include "shell/core/Errors.h"

namespace kdox {

void TnRegistro1::AddRegistro(const std::string& valor) {
    if (std::find(lista_.begin(), lista_.end(), valor) == lista_.end())
        lista_.push_back(valor);
}

std::string TnRegistro1::ToString() const {
    std::string r;
    for (const auto& v : lista_)
        r += v + ";";
    return r;
}

TnControleBloco1::TnControleBloco1() {
    registros_.emplace_back("1010");
    registros_.emplace_back("1011");
    registros_.emplace_back("1020");
}

void TnControleBloco1::AddProcReferenc(const std::string& numProc, int indProc) {
    if (indProc >= 1 && indProc <= 3)
        registros_[indProc - 1].AddRegistro(numProc);
}

TnRegistro1& TnControleBloco1::GetLstRegistro1(std::string_view registro) {
    for (auto& r : registros_)
        if (r.RegistroName() == registro)
            return r;
    throw ks::Exception("Registro " + std::string(registro) + " não encontrado!");
}

} // namespace kdox
