#include "shell/registros/TnControleBloco0.h"

#include <system_error>

#include "shell/core/Errors.h"
#include "shell/registros/TnControleBloco9.h"

namespace ks {

TnRegistro0::TnRegistro0(std::string registroName, std::string generatorFileName)
    : registroName_(std::move(registroName)), generatorFileName_(std::move(generatorFileName)) {}

TnRegistro0::~TnRegistro0() = default;

void TnRegistro0::Construir() {
    CriarRecord();
    CriarRecordFilhos();
}

void TnRegistro0::Inicializar(const TConfigBloco0& cfg, TnControleBloco0& controle) {
    cfg_ = &cfg;
    controle_ = &controle;
    processados_.clear();
    arquivo_.SetPasta(cfg.PastaDestino);
    arquivo_.SetNomeArquivo(generatorFileName_);
    arquivo_.SetSeparador('|');
    arquivo_.Abrir();
}

void TnRegistro0::AddRegistro(const Variant& valor) {
    if (valor.IsNull())
        return;
    FValor = valor.AsString();
    if (processados_.count(FValor))
        return;
    arquivo_.Executar();
}

void TnRegistro0::Finalizar(bool manterTemporarios) {
    arquivo_.Fechar();
    if (!manterTemporarios && cfg_) {
        std::error_code ec;
        std::filesystem::remove(cfg_->PastaDestino / generatorFileName_, ec);
    }
}

TRecord& TnRegistro0::CriarRecordPadrao(const std::vector<TCampoRec>& campos) {
    auto r = TRecord::Declarar(registroName_, campos);
    r->OnNeedData = [this](TRecord& rec, bool& skip) { SetarDadosRecord(rec, skip); };
    r->OnNextRecord = [this](TRecord& rec, bool& mais) { ProximoRegistro(rec, mais); };
    FRecord = &arquivo_.AddRecord(std::move(r));
    return *FRecord;
}

void TnRegistro0::MarcarEContar(std::string_view nomeRegistro) {
    processados_.insert(FValor);
    IncRegistros9(nomeRegistro);
}

void TnRegistro0::IncRegistros9(std::string_view nomeRegistro) {
    controle_->ControleBloco9().IncRegistros9(nomeRegistro);
}

TnControleBloco0::TnControleBloco0(Session& session) : session_(session) {}

TnControleBloco0::~TnControleBloco0() = default;

TnControleBloco9& TnControleBloco0::ControleBloco9() const {
    if (!bloco9_)
        throw Exception("Controle do Bloco 9 não definido");
    return *bloco9_;
}

void TnControleBloco0::CriarRecords() {
    auto r0000 = std::make_unique<TRecord>("0000");
    r0000->CreateFieldToString("Ini", 0);
    CriarFieldsRec0000(*r0000);
    r0000->CreateFieldToString("Fim", 0);
    r0000->OnNeedData = [this](TRecord& r, bool& skip) { SetarDadosRec0000(r, skip); };

    auto r0001 = TRecord::Padrao("0001");
    r0001->CreateFieldToString("IND_MOV", 1).CreateFieldToString("Fim", 0);
    r0001->OnNeedData = [this](TRecord& r, bool&) {
        // Lines a register still holds back (its last batch) do not count here.
        bool algum = false;
        for (const auto& [chave, reg] : lista_)
            algum = algum || reg->GeneratorFile().LinhasGravadas() > 0;
        r.Set("REG", "0001");
        r.Set("IND_MOV", algum ? "0" : "1");
        ControleBloco9().IncRegistros9("0001");
    };
    r0001->OnAfterWriteRecord = [this](TRecord&) {
        for (const auto& [chave, reg] : lista_) {
            reg->BeforeWriteRecord();
            if (arquivo_.CopyFrom(reg->GeneratorFile()))
                reg->GeneratorFile().ClearFile();
        }
    };
    auto r0990 = TRecord::Padrao("0990");
    r0990->CreateFieldToCurrency("QTD_LIN_0", 14, 0).CreateFieldToString("Fim", 0);
    r0990->OnNeedData = [this](TRecord& r, bool&) {
        r.Set("REG", "0990");
        r.SetNumero(r.Indice("QTD_LIN_0"), arquivo_.LinhasGravadas() + 1);
        ControleBloco9().IncRegistros9("0990");
    };
    r0000->AddChild(std::move(r0001));
    r0000->AddChild(std::move(r0990));
    arquivo_.AddRecord(std::move(r0000));
}

TnRegistro0& TnControleBloco0::GetRegistro(std::string_view nome) {
    const std::string chave = GetNomeArquivoRegistro(nome);
    for (const auto& [k, reg] : lista_)
        if (k == chave)
            return *reg;
    throw Exception("Registro " + std::string(nome) + " não encontrado!");
}

void TnControleBloco0::AdicionarRegistro(std::string chave, std::unique_ptr<TnRegistro0> r) {
    r->Construir();
    lista_.emplace_back(std::move(chave), std::move(r));
}

void TnControleBloco0::InicializarRegistros() {
    for (const auto& [chave, reg] : lista_)
        reg->Inicializar(cfg_, *this);
}

void TnControleBloco0::Inicializar() {
    if (arquivo_.Records().empty())
        CriarRecords();
    CriarRegistros();
    InicializarRegistros();
    arquivo_.SetPasta(cfg_.PastaDestino);
    arquivo_.SetNomeArquivo("0_TMP");
    arquivo_.SetSeparador('|');
    arquivo_.Abrir();
}

void TnControleBloco0::Executar() {
    arquivo_.Executar();
}

void TnControleBloco0::Finalizar(bool manterTemporarios) {
    for (auto& [chave, reg] : lista_)
        if (reg)
            reg->Finalizar(manterTemporarios);
    lista_.clear();
    arquivo_.Fechar();
    if (!manterTemporarios && !cfg_.PastaDestino.empty()) {
        std::error_code ec;
        std::filesystem::remove(cfg_.PastaDestino / "0_TMP", ec);
    }
}

} // namespace ks
