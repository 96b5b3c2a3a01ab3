#include "shell/registros/TkDoxDPGerarSPEDGeneratorBase.h"

#include "shell/core/Errors.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/registros/TnControleBloco9.h"

namespace ks {

TkDoxDPGerarSPEDGeneratorBase::TkDoxDPGerarSPEDGeneratorBase(Session& s) : TnDMPowerParam(s) {
    SetMsgTreeExibir(true);
}

void TkDoxDPGerarSPEDGeneratorBase::Executar() {
    TnDMPowerParam::Executar();
    AntesExecutarBloco();
    struct Depois {
        TkDoxDPGerarSPEDGeneratorBase* m;
        ~Depois() {
            try {
                m->DepoisExecutarBloco();
            } catch (...) {
            }
        }
    } depois{this};
    ExecutarBloco();
}

void TkDoxDPGerarSPEDGeneratorBase::AntesExecutarBloco() {
    arquivo_.SetPasta(PastaDestino);
    arquivo_.SetNomeArquivo(GetFileNameBloco());
    arquivo_.SetSeparador('|');
    arquivo_.Abrir();
    estabAtual_ = 0;
    auto& p = GetProgresso();
    p.ConfigurarProgressoTotal(0, CdsEmpresaEstab ? static_cast<int64_t>(CdsEmpresaEstab->size()) : 0);
    p.IncProgressoTotal(CriarTextoItemEstab(EstabAtual()) + " " + GetTextoProgressoParcial());
}

void TkDoxDPGerarSPEDGeneratorBase::ExecutarBloco() {
    arquivo_.Executar();
}

const TEstabAtivo* TkDoxDPGerarSPEDGeneratorBase::EstabAtual() const {
    if (!CdsEmpresaEstab || estabAtual_ >= CdsEmpresaEstab->size())
        return nullptr;
    return &(*CdsEmpresaEstab)[estabAtual_];
}

void TkDoxDPGerarSPEDGeneratorBase::ProximoEstab(TRecord&, bool& mais) {
    ++estabAtual_;
    mais = EstabAtual() != nullptr;
    if (mais)
        GetProgresso().IncProgressoTotal(CriarTextoItemEstab(EstabAtual()));
}

bool TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(TDateTime data, TDateTime& inicio, TDateTime& fim) {
    if (data < inicio || data > fim) {
        inicio = data;
        fim = data;
        return true;
    }
    return false;
}

void TkDoxDPGerarSPEDGeneratorBase::IncRegistros9(std::string_view registro) {
    if (!ControleBloco9)
        throw Exception("Controle do Bloco 9 não definido");
    ControleBloco9->IncRegistros9(registro);
}

} // namespace ks
