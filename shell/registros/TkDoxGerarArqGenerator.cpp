#include "shell/registros/TkDoxGerarArqGenerator.h"

#include <system_error>

#include "shell/core/Errors.h"
#include "shell/files/TNomeArquivo.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace ks {

TkDoxGerarArqGenerator::TkDoxGerarArqGenerator(Session& session) : session_(session) {
    saida_.SetFinal(true);
    auto ini = TRecord::Padrao("INI");
    ini->CreateFieldToString("IND_MOV", 1).CreateFieldToString("Fim", 0);
    ini->OnNeedData = [this](TRecord& r, bool&) {
        atual_->SetarDadosAbertura(r);
        const std::string letra = atual_->GetNameBloco().substr(0, 1);
        r.Set("REG", letra + "001");
        r.Set("IND_MOV", atual_->GeneratorFile().LinhasGravadas() != 0 ? "0" : "1");
        controleBloco9_.IncRegistros9(letra + "001");
    };
    ini->OnAfterWriteRecord = [this](TRecord&) { saida_.CopyFrom(atual_->GeneratorFile()); };
    saida_.AddRecord(std::move(ini));
    auto fim = TRecord::Padrao("FIM");
    fim->CreateFieldToCurrency("QTD_LIN", 14, 0).CreateFieldToString("Fim", 0);
    fim->OnNeedData = [this](TRecord& r, bool&) {
        const std::string letra = atual_->GetNameBloco().substr(0, 1);
        r.Set("REG", letra + "990");
        r.SetNumero(r.Indice("QTD_LIN"), atual_->GeneratorFile().LinhasGravadas() + 2);
        controleBloco9_.IncRegistros9(letra + "990");
    };
    saida_.AddRecord(std::move(fim));
}

TkDoxGerarArqGenerator::~TkDoxGerarArqGenerator() {
    // Modules left by a failed preparation are let go here, so none outlives its run.
    for (const auto& c : classesBlocos_)
        session_.DMs().DestruirDM(c);
}

bool TkDoxGerarArqGenerator::ManterTemporarios() const {
    return session_.Options().keepTemp;
}

TnMsgTreeNode* TkDoxGerarArqGenerator::NoBloco(const std::string& nome) const {
    auto it = nos_.find(nome);
    return it == nos_.end() ? nullptr : it->second;
}

std::vector<TEstabAtivo> TkDoxGerarArqGenerator::CriarListaEstab() {
    return CriarListaEstabAtiva(session_.Conexao(), CodigoEmpresa, CodigoEstab, DataInicial, DataFinal);
}

TkDoxDPGerarSPEDGeneratorBase& TkDoxGerarArqGenerator::AdicionarBloco(const std::string& classe) {
    auto dm = session_.DMs().CriarDM(classe);
    if (!dm)
        throw Exception("Classe " + classe + " não registrada");
    classesBlocos_.push_back(classe);
    auto bloco = std::dynamic_pointer_cast<TkDoxDPGerarSPEDGeneratorBase>(dm);
    if (!bloco)
        throw Exception("Classe " + classe + " não é um bloco do arquivo");
    blocos_.push_back(bloco);
    return *bloco;
}

void TkDoxGerarArqGenerator::ConfigurarBloco(TkDoxDPGerarSPEDGeneratorBase& b) {
    b.CodigoEmpresa = CodigoEmpresa;
    b.CodigoEstab = CodigoEstab;
    b.DataInicial = DataInicial;
    b.DataFinal = DataFinal;
    b.PastaDestino = PastaDestino;
    b.CdsEmpresaEstab = &estabs_;
    b.ControleBloco0 = controleBloco0_.get();
    b.ControleBloco9 = &controleBloco9_;
    b.ItemTreeNode = NoBloco(b.GetNameBloco());
    b.GuardarMsgTreeLista(MsgTreeLista);
}

void TkDoxGerarArqGenerator::InicializarBloco0() {
    auto& c = *controleBloco0_;
    c.Config().CodigoEmpresa = CodigoEmpresa;
    c.Config().CodigoEstabMult = CodigoEstab;
    c.Config().DataInicial = DataInicial;
    c.Config().DataFinal = DataFinal;
    c.Config().PastaDestino = PastaDestino;
    c.SetControleBloco9(&controleBloco9_);
    c.SetMsgTreeLista(MsgTreeLista);
    c.SetItemTreeNode(NoBloco("0"));
    c.Inicializar();
}

void TkDoxGerarArqGenerator::ConfigurarRegistro0100() {
    controleBloco0_->GetRegistro("0100").AddRegistro(Variant(static_cast<int64_t>(CodigoContador)));
}

void TkDoxGerarArqGenerator::ConfigurarNomeArquivo() {
    TNomeArquivo nome(session_.Conexao());
    nome.SetCodigoEmpresa(CodigoEmpresa);
    nome.SetCodigoEstab(StrToIntDef(Trim(CodigoEstab), 1));
    nome.SetCfgNome(CfgEmpNomeArquivo);
    nome.SetCompet(DataInicial);
    nome.SetAliasPasta("pPastaDestino");
    empNomeArquivo_ = StringReplace(nome.MontarNomeArquivo() + "." + GetExtensaoArquivo(), " ", "-");
}

void TkDoxGerarArqGenerator::Inicializar() {
    if (!MsgTreeLista)
        MsgTreeLista = std::make_shared<TnMsgTreeLista>();
    if (!controleBloco0_)
        controleBloco0_ = CriarControleBloco0();
    CriarBlocos();
    ConfigurarNomeArquivo();
    saida_.SetPasta(PastaDestino);
    saida_.SetNomeArquivo(empNomeArquivo_);
    saida_.SetSeparador('|');
    saida_.Abrir();
    nos_["0"] = MsgTreeLista->Add(nullptr, "Bloco 0 - Identificação e Referências", 4);
    for (const auto& b : blocos_)
        nos_[b->GetNameBloco()] = MsgTreeLista->Add(nullptr, b->GetTextoProgressoParcial(), 4);
    nos_["9"] = MsgTreeLista->Add(nullptr, "Bloco 9 - Controle Encerramento do Arquivo", 4);
    InicializarBloco0();
    controleBloco9_.SetPastaDestino(PastaDestino);
    controleBloco9_.SetMsgTreeLista(MsgTreeLista);
    controleBloco9_.SetItemTreeNode(NoBloco("9"));
    controleBloco9_.Inicializar();
}

void TkDoxGerarArqGenerator::ExecutarBlocos() {
    estabs_ = CriarListaEstab();
    struct Liberar {
        std::vector<TEstabAtivo>& v;
        ~Liberar() { v.clear(); }
    } liberar{estabs_};
    for (const auto& b : blocos_) {
        atual_ = b.get();
        try {
            ConfigurarBloco(*b);
            b->Executar();
        } catch (const std::exception& e) {
            noErro_ = NoBloco(b->GetNameBloco());
            const TEstabAtivo* estab = b->EstabAtual();
            throw Exception(CriarTextoItemEstab(estab ? estab : (estabs_.empty() ? nullptr : &estabs_.front())) + ": " +
                            e.what());
        }
    }
}

void TkDoxGerarArqGenerator::GerarBlocos() {
    for (const auto& b : blocos_) {
        atual_ = b.get();
        noErro_ = NoBloco(b->GetNameBloco());
        for (const auto& r : saida_.Records())
            saida_.ExecutarRecord(*r);
    }
}

void TkDoxGerarArqGenerator::MontarArquivo() {
    noErro_ = nullptr;
    try {
        noErro_ = NoBloco("0");
        ConfigurarRegistro0100();
        controleBloco0_->Executar();
        saida_.CopyFrom(controleBloco0_->GeneratorFile());
        GerarBlocos();
        noErro_ = NoBloco("9");
        controleBloco9_.Executar(saida_.LinhasGravadas());
        saida_.CopyFrom(controleBloco9_.GeneratorFile());
    } catch (const std::exception& e) {
        throw Exception(std::string("Problema ao montar o arquivo: ") + e.what());
    }
}

void TkDoxGerarArqGenerator::Executar() {
    sucesso_ = false;
    try {
        Inicializar();
    } catch (...) {
        // Whatever the preparation opened is closed and removed before the failure goes on.
        Finalizar();
        throw;
    }
    try {
        ExecutarBlocos();
        MontarArquivo();
        saida_.Fechar(true);
        MsgTreeLista->Add(nullptr, "Arquivo gerado: " + (PastaDestino / empNomeArquivo_).string(), 5);
        sucesso_ = true;
    } catch (const std::exception& e) {
        MsgTreeLista->Add(noErro_, e.what(), 0);
    }
    Finalizar();
}

void TkDoxGerarArqGenerator::Finalizar() {
    const bool manter = ManterTemporarios();
    if (controleBloco0_)
        controleBloco0_->Finalizar(manter);
    for (const auto& b : blocos_) {
        b->GeneratorFile().Fechar();
        if (!manter) {
            std::error_code ec;
            std::filesystem::remove(PastaDestino / b->GetFileNameBloco(), ec);
        }
    }
    blocos_.clear();
    for (const auto& c : classesBlocos_)
        session_.DMs().DestruirDM(c);
    classesBlocos_.clear();
    controleBloco9_.Finalizar(manter);
    saida_.Fechar(sucesso_);
    nos_.clear();
}

} // namespace ks
