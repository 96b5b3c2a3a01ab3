#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisv1.h"

#include <set>
#include <system_error>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "shell/controls/ControleEstab.h"
#include "shell/controls/ControleSPEDFis.h"
#include "shell/controls/ExisteApuracaoPeriodo.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/process/TnAction.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::TDateTime;
using ks::TnClientDataSet;

namespace {

const TDateTime kFimDe2009 = TDateTime::EncodeDate(2009, 12, 31);
const TDateTime kFimDe2010 = TDateTime::EncodeDate(2010, 12, 31);
const TDateTime kFimDe2015 = TDateTime::EncodeDate(2015, 12, 31);
const TDateTime kFimDe2018 = TDateTime::EncodeDate(2018, 12, 31);
const TDateTime kInicioDe2024 = TDateTime::EncodeDate(2024, 1, 1);

// The block modules of a run, in the order they are let go.
constexpr struct {
    const char* bloco;
    const char* classe;
} kModulos[] = {
    {"0", "TkDoxDPGerarSPEDFisV1b0"}, {"B", "TkDoxDPGerarSPEDFisV1bB"}, {"C", "TkDoxDPGerarSPEDFisV1bC"},
    {"D", "TkDoxDPGerarSPEDFisV1bD"}, {"E", "TkDoxDPGerarSPEDFisV1bE"}, {"G", "TkDoxDPGerarSPEDFisV1bG"},
    {"H", "TkDoxDPGerarSPEDFisV1bH"}, {"K", "TkDoxDPGerarSPEDFisV1bK"}, {"1", "TkDoxDPGerarSPEDFisV1b1"},
    {"9", "TkDoxDPGerarSPEDFisV1b9"},
};

// Datasets whose item code the writer normalises, and the field.
const char* const kFormatCodItem[] = {
    "CDSC170", "CDSC185", "CDSC186", "CDSC197", "CDSC321", "CDSC370", "CDSC425", "CDSC470", "CDSC495",
    "CDSC510", "CDSC597", "CDSC610", "CDSC810", "CDSC857", "CDSC870", "CDSC897", "CDSD110", "CDSD197",
    "CDSD510", "CDSD610", "CDSD737", "CDSE113", "CDSE240", "CDSE313", "CDSE531", "CDSG140", "CDSH010",
    "CDSK200", "CDSK230", "CDSK250", "CDSK255", "CDSK260", "CDSK265", "CDSK270", "CDSK275", "CDSK280",
    "CDSK291", "CDSK292", "CDSK301", "CDSK302", "CDS1105", "CDS1391", "CDS1510", "CDS1923",
};

// The datasets block 0 owns, taken after its collection.
constexpr std::initializer_list<const char*> kRegistrosBloco0 = {
    "0000", "0001", "0002", "0005", "0015", "0100",         "0150",         "0175", "0190",
    "0200", "0205", "0210", "0206", "0220", "0221",         "0300",         "0305", "0400",
    "0450", "0460", "0500", "0600", "0990", "0200Anterior", "0221Anterior",
};

bool Aberto(const TnClientDataSet* ds) {
    return ds && ds->Active();
}

// Block 0 specifics the process reaches through the block 0 class (a stand-in of another class has neither): the
// node its messages about products without NCM go under, and the 0450 rows of block C's numbered complementary
// information.
void DefinirItemBloco0(TkDoxDPGerarSPEDFisBase& b0, ks::TnMsgTreeNode* item) {
    if (auto* real = dynamic_cast<TkDoxDPGerarSPEDFisV1b0*>(&b0))
        real->SetItem(item);
}
void PopularLista0450Bloco0(TkDoxDPGerarSPEDFisBase& b0, const TListaInfCompl0450& lista) {
    if (auto* real = dynamic_cast<TkDoxDPGerarSPEDFisV1b0*>(&b0))
        real->PopularCds0450Lista(lista);
}

} // namespace

TListaFormatCampos ListaFormatCamposEFD() {
    // K215's item field is COD_ITEM_DES (the destination item of a reclassification): under any other name its
    // code would reach the file unnormalised while the 0200 it refers to is normalised.
    // The components of 0210, K235 and K255, the substitute items of K235, K255 and K275 and the previous-layout
    // pair of 2024 name 0200 items too: written raw, they would point to codes that 0200 lists normalised.
    TListaFormatCampos l = {
        {"CDS0200", "COD_ITEM"},
        {"CDS0200ANTERIOR", "COD_ITEM"},
        {"CDS0221ANTERIOR", "COD_ITEM_ATOMICO"},
        {"CDS0205", "COD_ANT_ITEM"},
        {"CDS0210", "COD_ITEM_COMP"},
        {"CDS0221", "COD_ITEM_ATOMICO"},
        {"CDSK210", "COD_ITEM_ORI"},
        {"CDSK215", "COD_ITEM_DES"},
        {"CDSK220", ""},
        {"CDSK235", "COD_COMPONENTE;COD_INS_SUBST"},
        {"CDSK255", "COD_ITEM;COD_INSUMO;COD_INS_SUBST"},
        {"CDSK275", "COD_ITEM;COD_INS_SUBST"},
    };
    for (const char* nome : kFormatCodItem)
        l.emplace(nome, "COD_ITEM");
    return l;
}

TkDoxDPGerarSPEDFisv1::TkDoxDPGerarSPEDFisv1(ks::Session& session) : ks::TnDMPowerParam(session) {
    for (const auto& m : kModulos)
        modulos_.push_back({m.bloco, m.classe, nullptr});
}

// Every run lets its modules go before it returns; this only covers a process destroyed in the middle of one.
TkDoxDPGerarSPEDFisv1::~TkDoxDPGerarSPEDFisv1() {
    for (const auto& m : modulos_)
        if (m.dm) {
            LiberarModulos();
            break;
        }
}

void TkDoxDPGerarSPEDFisv1::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    // The process only reads the database; the block runs open the read-only transactions they need.
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);

    auto& p = PowerParam();
    const std::string sn(ks::DICSIMNAO);
    DeclararParametrosPeriodo(p);
    p.Add({.alias = "pGerarBlocoH",
           .caption = "Gera Registro de Inventário",
           .dicionario = sn,
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe \"Sim\" para gerar os registros do inventário, caso contrário informe \"Não\""});
    p.Add({.alias = "pGerarBlocoG",
           .caption = "Gerar Registros Bloco G",
           .dicionario = sn,
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe \"Sim\" para gerar os registros referentes ao Bloco G, caso contrário informe \"Não\""});
    p.Add({.alias = "pPeriodoH005",
           .caption = "Período Registro de Inventário",
           .dicionario = std::string(ks::DICDATA),
           .obrigatorio = true});
    p.Add({.alias = "pMotivoInventario",
           .caption = "Motivo do Inventário",
           .valores = "No final no período=01;"
                      "Na mudança de forma de tributação da mercadoria (ICMS)=02;"
                      "Na solicitação da baixa cadastral, paralisação temporária e outras situações=03;"
                      "Na alteração de regime de pagamento – condição do contribuinte=04;"
                      "Por determinação dos fiscos=05;"});
    p.Add(ParamTipoDeclaracao());
    p.Add({.alias = "pVersaoLayout",
           .caption = "Versão do Layout",
           .valores = "Versão 1=1",
           .obrigatorio = true,
           .oculto = true,
           .hint = "Informe a versão correta do layout"});
    p.Add(ParamIndPerfil());
    p.Add(ParamCodigoContador());
    p.Add({.alias = "pArquivo",
           .caption = "Nome do Arquivo SPED",
           .dicionario = std::string(ks::DICDIRETORIO),
           .obrigatorio = true,
           .hint = "Informe o caminho + nome do arquivo para a exportação SPED"});
    p.Add({.alias = "pSomenteBlocoE",
           .caption = "Gerar somente o registro E",
           .dicionario = sn,
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe 'Sim' caso deseje gerar somente o bloco E"});
    p.Add({.alias = "pGerarRegDuplicata",
           .caption = "Gerar Registros Duplicatas",
           .dicionario = sn,
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe 'Sim' caso deseje gerar os registros das duplicatas(C140 e C141)"});
    p.Add({.alias = "pGerarPISCOFINS",
           .caption = "Gerar Valores PIS e COFINS",
           .dicionario = sn,
           .obrigatorio = true,
           .hint = "Informe \"Sim\" para gerar os valores referentes à PIS e COFINS caso contrário informe \"Não\""});
    p.Add({.alias = "pGerarC170Mod55EmP",
           .caption = "Gerar C170 para Modelo 55 Emissão Própria",
           .dicionario = sn,
           .padrao = "0",
           .hint = "Informe se deseja gerar o registro C170 para documentos modelo 55 com emissão própria"});
    // Carries block K's layout (0, 1 or 2) though declared yes/no; block K refuses any other value itself.
    p.Add({.alias = "pGerarBlocoK", .dicionario = sn, .padrao = "0", .oculto = true, .listaAberta = true});
    p.Add({.alias = "pGerarReg0210", .dicionario = sn, .padrao = "0", .oculto = true});
    p.Add({.alias = "pGerarReg0221", .caption = "Gerar Registro 0221", .dicionario = sn, .padrao = "0"});
    p.Add({.alias = "pNomeArquivo", .oculto = true});
    p.Add({.alias = "pGerarBlocoB", .dicionario = sn, .oculto = true});
    p.Add({.alias = "pAuto", .padrao = "0", .oculto = true});
}

void TkDoxDPGerarSPEDFisv1::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kNomeClasse);
}

ks::TnMsgTreeNode* TkDoxDPGerarSPEDFisv1::InformacaoVisual(std::string_view texto, int icone) {
    ks::TnMsgTreeNode* no = MsgTree(nullptr, texto, icone);
    GetProgresso().IncProgressoTotal(texto, 0);
    return no;
}

std::filesystem::path TkDoxDPGerarSPEDFisv1::PrepararArquivoDestino(const std::filesystem::path& nome,
                                                                    const std::string& extensao) {
    namespace fs = std::filesystem;
    fs::path destino = nome;
    if (!destino.has_extension() && !extensao.empty())
        destino += (extensao.front() == '.' ? "" : ".") + extensao;
    const fs::path pasta = destino.parent_path();
    if (!pasta.empty()) {
        std::error_code ec;
        fs::create_directories(pasta, ec);
        if (ec || !fs::is_directory(pasta))
            throw ks::Exception("Diretório de destino inválido: " + pasta.string());
    }
    std::error_code ec;
    const auto estado = fs::status(destino, ec);
    if (!ec && fs::exists(estado) &&
        (fs::is_directory(estado) || (estado.permissions() & fs::perms::owner_write) == fs::perms::none))
        throw ks::Exception("Arquivo de destino somente leitura: " + destino.string());
    return destino;
}

void TkDoxDPGerarSPEDFisv1::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    // A company or establishment missing from the books would only show up later, as a register 0000 without its
    // data; the codes themselves are integers by now (the panel refused any other text).
    auto& painel = PowerParam();
    const auto& itemEmpresa = painel.Param("pCodigoEmpresa");
    const auto& itemEstab = painel.Param("pCodigoEstab");
    for (const auto* item : {&itemEmpresa, &itemEstab})
        if (ks::Trim(item->AsString()).empty())
            throw ks::EnParam(item->Alias(), item->CaptionExibicao() + " deve ser informado(a).");
    const auto empresa = static_cast<int32_t>(itemEmpresa.AsInteger());
    const auto estab = static_cast<int32_t>(itemEstab.AsInteger());
    auto& conn = GetSession().Conexao();
    if (!ks::PegarTemRegistro(conn, "EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :pCodigoEmpresa", {empresa}))
        throw ks::EnParam(itemEmpresa.Alias(), "Empresa " + std::to_string(empresa) + " não cadastrada");
    if (!ks::PegarTemRegistro(conn, "ESTAB", "CODIGOESTAB",
                              "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab", {empresa, estab}))
        throw ks::EnParam(itemEstab.Alias(), "Estabelecimento " + std::to_string(estab) + " da empresa " +
                                                 std::to_string(empresa) + " não cadastrado");
}

// ---------------------------------------------------------------------------------------------------------------
// The run

void TkDoxDPGerarSPEDFisv1::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& painel = PowerParam();
    auto& conn = GetSession().Conexao();

    codigoEmpresa_ = static_cast<int32_t>(painel.Param("pCodigoEmpresa").AsInteger());
    codigoEstab_ = static_cast<int32_t>(painel.Param("pCodigoEstab").AsInteger());
    dataFinal_ = painel.Param("pDataFinal").AsDate();

    // The establishment's state. (Only block E and C ask the AM controller for its option date, so nothing of it
    // is positioned here while those blocks are not part of the run.)
    uf_ = ks::PegarValorCampo(conn, "ESTAB", "SIGLAESTADO",
                              "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                              {codigoEmpresa_, codigoEstab_})
              .AsString();

    ks::ControleEstab controleEstab(conn);
    controleEstab.SetCodigoEmpresa(codigoEmpresa_);
    controleEstab.SetCodigoEstab(codigoEstab_);
    limparRefProduto_ = controleEstab.GetValorOpcaoTexto("DISTINGUIRITENSMTZFL") == "1";
    listaFormatCampos_ = ListaFormatCamposEFD();

    // Block C's accumulators of RS refund amounts belong to the block C module of the run (one instance per run,
    // never process-wide); they start with it. The SP CAT 66/2018 observation codes are the run's, shared by blocks
    // C and D so that a CFOP has one code in the whole file.
    nomeArquivo_.clear();
    painel.Param("pNomeArquivo").SetValue("");
    qtdTotGeral_ = 0;
    lstInfCompl0450_.clear();
    blocosFaltantes_.clear();
    item_ = nullptr;
    codObsHandler_ = std::make_unique<TnPortaria662018IcmsSPCodObsHandler>();
    TempoInicio();

    somenteBlocoE_ = painel.Param("pSomenteBlocoE").AsInteger() == 1;
    gerarBlocoK_ = painel.Param("pGerarBlocoK").AsInteger();
    gerarBlocoBCompleto_ = painel.Param("pGerarBlocoB").AsInteger() == 1;

    auto& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(1, 8);
    progresso.SetEhCircularParcial(true);

    // Everything from here on ends by letting the modules go, also when an exception passes.
    ks::TAoSair final([this] { LiberarModulos(); });

    GerarRegistro0000();
    GerarBlocoE();

    if (!ks::ExisteApuracaoPeriodo(conn, static_cast<int>(painel.Param("pCodigoEmpresa").AsInteger()),
                                   static_cast<int>(painel.Param("pCodigoEstab").AsInteger()),
                                   ks::kApuracaoICMSEstadual, DataInicialEstrita())) {
        InformacaoVisual("Processamento cancelado, é necessário efetuar a apuração estadual!", ks::kMsgErro);
        return;
    }

    item_ = InformacaoVisual("B  -  Escrituração e Apuração do ISS", ks::kMsgGrupo);
    GerarBlocoB();

    item_ = InformacaoVisual("C  -  Notas/Documentos Fiscais", ks::kMsgGrupo);
    GerarBlocoC();
    LimparCdsC171aC178();
    // C990 counts what the pruning left.
    if (auto* blocoC = dynamic_cast<TkDoxDPGerarSPEDFisV1bC*>(Modulo("C").dm.get()))
        blocoC->PopularCdsC990();

    item_ = InformacaoVisual("D  -  Documentos de Fretes", ks::kMsgGrupo);
    GerarBlocoD();

    if (PeriodoBlocoG()) {
        item_ = InformacaoVisual("G  -  CIAP - Crédito de ICMS do Ativo Permanente", ks::kMsgGrupo);
        GerarBlocoG();
    }

    item_ = InformacaoVisual("H  -  Inventário / Estoques", ks::kMsgGrupo);
    GerarBlocoH();

    if (PeriodoBlocoK()) {
        item_ = InformacaoVisual("K  -  Controle da Produção e Estoque", ks::kMsgGrupo);
        GerarBlocoK();
    }

    item_ = InformacaoVisual("1  -  Exportações", ks::kMsgGrupo);
    GerarBloco1();

    item_ = InformacaoVisual("0  -  Dados Inciais / Auxiliares", ks::kMsgGrupo);
    LogarTempo("TkDoxDPGerarSPEDFisv1: GerarBloco0");
    GerarBloco0();

    LogarTempo("TkDoxDPGerarSPEDFisv1: LimpaCds0450");
    LimparCds0450();
    LogarTempo("TkDoxDPGerarSPEDFisv1: LimpaCds0460");
    LimparCds0460();
    LimparCds0205();
    ContarRegistro0990();

    item_ = InformacaoVisual("9  -  Totalizações / Controles", ks::kMsgGrupo);
    LogarTempo("TkDoxDPGerarSPEDFisv1: GerarBloco9");
    GerarBloco9();

    GerarArquivoTexto();
    InformacaoVisual(nomeArquivo_, ks::kMsgSucesso);
    // A file without a block the layout requires is refused by the authority: said beside the file's name, so
    // nobody takes it for a complete one.
    if (!blocosFaltantes_.empty())
        InformacaoVisual(TextoArquivoIncompleto(blocosFaltantes_), ks::kMsgInconsistencia);
    InformacaoVisual("Tempo decorrido: " + TempoFinal(), ks::kMsgSucesso);
}

void TkDoxDPGerarSPEDFisv1::LiberarModulos() noexcept {
    try {
        // The C470 part files are kept one per printer for the writer; nothing reads them after the run.
        if (Modulo("C").dm) {
            if (auto c470 = datasets_.Compartilhar("CdsC470")) {
                const auto pasta = c470->PartFolder();
                c470->LimparPartes(true);
                std::error_code ec;
                if (!pasta.empty())
                    std::filesystem::remove_all(pasta, ec);
            }
        }
    } catch (...) {
    }
    datasets_.Limpar();
    lstInfCompl0450_.clear();
    item_ = nullptr;
    for (auto& m : modulos_) {
        if (!m.dm)
            continue;
        try {
            std::shared_ptr<ks::TnDataModule> dm = std::move(m.dm);
            GetSession().DMs().Liberar(dm);
        } catch (...) {
        }
        m.dm.reset();
    }
    try {
        GetProgresso().Esconder();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Block runs

TkDoxDPGerarSPEDFisv1::TModulo& TkDoxDPGerarSPEDFisv1::Modulo(std::string_view bloco) {
    for (auto& m : modulos_)
        if (bloco == m.bloco)
            return m;
    throw ks::Exception("Bloco desconhecido: " + std::string(bloco));
}

TkDoxDPGerarSPEDFisBase* TkDoxDPGerarSPEDFisv1::CriarBloco(TModulo& m, std::initializer_list<TCopia> copias,
                                                           TPropriedades props, TArvore arvore) {
    auto criado = CriarDM(m.classe);
    m.dm = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisBase>(criado);
    if (!m.dm) {
        if (criado) // registered under the name, but not a block module: let it go at once
            GetSession().DMs().Liberar(criado);
        return nullptr;
    }
    TkDoxDPGerarSPEDFisBase& dm = *m.dm;
    for (const auto& c : copias)
        dm.PowerParam().Param(c.destino).SetValue(Param(c.origem ? c.origem : c.destino));
    if (props.perfil)
        dm.SetPerfil(Param("pIndPerfil"));
    if (props.pisCofins)
        dm.SetGeraPISCOFINS(PowerParam().Param("pGerarPISCOFINS").AsInteger() == 1);
    if (props.municPadrao)
        dm.SetMunicPadrao(municPadrao_);
    if (props.uf)
        dm.SetUF(uf_);
    if (props.somenteAberEncer)
        dm.SetSomenteAberEncer(somenteBlocoE_);
    if (arvore == TArvore::Compartilhada) {
        dm.GuardarMsgTreeLista(GetMsgTreeLista());
        dm.SetMsgTreeExibir(true);
    }
    return &dm;
}

void TkDoxDPGerarSPEDFisv1::RodarBloco(TkDoxDPGerarSPEDFisBase& dm, TTransacao transacao) {
    if (transacao == TTransacao::Sem) {
        dm.Executar();
        return;
    }
    ks::TTransacaoLeitura leitura(GetSession().Conexao());
    dm.Executar();
    leitura.Confirmar();
}

void TkDoxDPGerarSPEDFisv1::TomarDatasets(const TkDoxDPGerarSPEDFisBase& dm,
                                          std::initializer_list<const char*> registros) {
    for (const char* reg : registros) {
        const std::string nome = std::string("Cds") + reg;
        datasets_.Definir(nome, dm.FindComponentAs<TnClientDataSet>(nome));
    }
}

void TkDoxDPGerarSPEDFisv1::AvisarBlocoIndisponivel(const TModulo& m) {
    InformacaoVisual(std::string("Bloco ") + m.bloco + " não gerado: módulo " + m.classe + " não disponível",
                     ks::kMsgAviso);
    if (std::find(blocosFaltantes_.begin(), blocosFaltantes_.end(), m.bloco) == blocosFaltantes_.end())
        blocosFaltantes_.push_back(m.bloco);
}

std::string TkDoxDPGerarSPEDFisv1::TextoArquivoIncompleto(std::vector<std::string> blocos) {
    if (blocos.empty())
        return {};
    // In the file's order of blocks, whatever order the run met them in.
    static constexpr std::string_view kOrdem = "0BCDEGHK19";
    std::sort(blocos.begin(), blocos.end(),
              [](const std::string& a, const std::string& b) { return kOrdem.find(a) < kOrdem.find(b); });
    std::string lista = blocos.front();
    for (size_t i = 1; i < blocos.size(); ++i)
        lista += (i + 1 == blocos.size() ? " e " : ", ") + blocos[i];
    return blocos.size() == 1 ? "Arquivo incompleto: falta o bloco " + lista
                              : "Arquivo incompleto: faltam os blocos " + lista;
}

void TkDoxDPGerarSPEDFisv1::GerarRegistro0000() {
    auto& m = Modulo("0");
    auto* dm = CriarBloco(m,
                          {{"pCodigoEmpresa"},
                           {"pCodigoEstab"},
                           {"pDataInicial"},
                           {"pDataFinal"},
                           {"pTipoDeclaracao"},
                           {"pIndPerfil"},
                           {"pCodigoContador"},
                           {"pGerarReg0300", "pGerarBlocoG"},
                           {"pGerarReg0210"},
                           {"pGerarReg0221"}},
                          {}, TArvore::Compartilhada);
    // Block 0 is indispensable: its datasets open and close the file and the collection works on them.
    if (!dm)
        throw ks::Exception(std::string("Bloco 0 não gerado: módulo ") + m.classe + " não disponível");
    ks::TnMsgTreeNode* semNcm = InformacaoVisual("0  -  Produtos que não possui NCM informada.", ks::kMsgGrupo);
    DefinirItemBloco0(*dm, semNcm);
    dm->AntesApuracao();
    dm->PopularCds0000();
    municPadrao_ = dm->GetMunicPadrao();
    uf_ = dm->GetUF();
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoE() {
    auto& m = Modulo("E");
    auto* dm =
        CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}, {"pTipoDeclaracao"}},
                   {.municPadrao = true, .uf = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    RodarBloco(*dm, TTransacao::Com);
    // Block E reports its steps as headings; the last one is where later messages go.
    if (auto* blocoE = dynamic_cast<TkDoxDPGerarSPEDFisV1bE*>(dm))
        while (blocoE->ProximaMsg())
            item_ = InformacaoVisual(blocoE->GetMsgBlocoE(), ks::kMsgGrupo);
    TomarDatasets(*dm, {"E001", "E100", "E110", "E111", "E112", "E113", "E115", "E116", "E200",
                        "E210", "E220", "E230", "E240", "E250", "E300", "E310", "E311", "E312",
                        "E313", "E316", "E500", "E510", "E520", "E530", "E531", "E990"});
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoB() {
    auto& m = Modulo("B");
    auto* dm = CriarBloco(m,
                          {{"pCodigoEmpresa"},
                           {"pCodigoEstab"},
                           {"pDataInicial"},
                           {"pDataFinal"},
                           {"pGerarBlocoBCompleto", "pGerarBlocoB"}},
                          {.municPadrao = true, .uf = true}, TArvore::Compartilhada);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"B001", "B990"});
    if (gerarBlocoBCompleto_)
        TomarDatasets(*dm, {"B020", "B025", "B030", "B035", "B420", "B440", "B460", "B470", "B500", "B510"});
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoC() {
    auto& m = Modulo("C");
    auto* dm = CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}},
                          {.pisCofins = true, .municPadrao = true, .somenteAberEncer = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    // Another class registered under the block's name has no block C switches, messages nor 0450 list: only the
    // datasets are taken from it.
    auto* blocoC = dynamic_cast<TkDoxDPGerarSPEDFisV1bC*>(dm);
    if (blocoC) {
        blocoC->SetGerarRegDuplicata(PowerParam().Param("pGerarRegDuplicata").AsInteger() == 1);
        blocoC->SetGerarC170Mod55EmP(PowerParam().Param("pGerarC170Mod55EmP").AsInteger() == 1);
        blocoC->SetCodObsHandler(codObsHandler_.get());
    }
    // Block C opens its own read-only transaction.
    RodarBloco(*dm, TTransacao::Sem);
    if (blocoC) {
        while (blocoC->ProximaMsg())
            MsgTree(item_, blocoC->GetMsgBlocoC(), ks::kMsgErro);
        for (const auto& aviso : blocoC->Avisos())
            InformacaoVisual(aviso, ks::kMsgAviso);
        // The complementary information block C numbered goes to block 0's 0450.
        lstInfCompl0450_ = blocoC->GetListatInfCompl0450();
    }
    TomarDatasets(*dm, {"C001", "C100", "C101", "C105", "C110", "C111", "C112", "C113", "C114", "C116", "C115",
                        "C120", "C130", "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173", "C174",
                        "C175", "C176", "C177", "C178", "C179", "C180", "C181", "C185", "C186", "C190", "C191",
                        "C195", "C197", "C300", "C310", "C320", "C321", "C350", "C370", "C390", "C395", "C400",
                        "C405", "C410", "C420", "C425", "C460", "C470", "C490", "C495", "C500", "C510", "C590",
                        "C591", "C595", "C597", "C600", "C601", "C610", "C690", "C700", "C790", "C800", "C850",
                        "C855", "C857", "C860", "C870", "C890", "C895", "C897", "C990"});
    datasets_.Definir("CdsSubApuracaoC", dm->FindComponentAs<TnClientDataSet>("CdsSubApuracao"));
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoD() {
    auto& m = Modulo("D");
    auto* dm = CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}},
                          {.pisCofins = true, .municPadrao = true, .somenteAberEncer = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    if (auto* blocoD = dynamic_cast<TkDoxDPGerarSPEDFisV1bD*>(dm))
        blocoD->SetCodObsHandler(codObsHandler_.get());
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm,
                  {"D001", "D100", "D101", "D110", "D120", "D130", "D140", "D150", "D160", "D161", "D162", "D170",
                   "D180", "D190", "D195", "D197", "D300", "D301", "D310", "D350", "D355", "D360", "D365", "D370",
                   "D390", "D400", "D410", "D411", "D420", "D500", "D510", "D530", "D590", "D600", "D610", "D690",
                   "D695", "D696", "D697", "D700", "D730", "D731", "D735", "D737", "D750", "D760", "D761", "D990"});
    datasets_.Definir("CdsSubApuracaoD", dm->FindComponentAs<TnClientDataSet>("CdsSubApuracao"));
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoG() {
    auto& m = Modulo("G");
    auto* dm = CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}, {"pGerarBlocoG"}},
                          {.municPadrao = true, .uf = true}, TArvore::Compartilhada);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"G001", "G110", "G125", "G126", "G130", "G140", "G990"});
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoH() {
    auto& m = Modulo("H");
    auto* dm = CriarBloco(
        m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}, {"pGerarBlocoH"}, {"pPeriodoH005"}},
        {.municPadrao = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"H001", "H005", "H010", "H020", "H030", "H990"});
    // Block H keeps its own tree; why it reports no inventory must still reach the user.
    if (auto* h = dynamic_cast<TkDoxDPGerarSPEDFisV1bH*>(dm))
        for (const auto& aviso : h->Avisos())
            MsgTree(item_, aviso, ks::kMsgAviso);
}

void TkDoxDPGerarSPEDFisv1::GerarBlocoK() {
    auto& m = Modulo("K");
    auto* dm = CriarBloco(m,
                          {{"pCodigoEmpresa"},
                           {"pCodigoEstab"},
                           {"pDataInicial"},
                           {"pDataFinal"},
                           {"pGerarBlocoKCompleto", "pGerarBlocoK"}},
                          {.municPadrao = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"K001", "K010", "K100", "K200", "K280", "K990"});
    if (gerarBlocoK_ == 1)
        TomarDatasets(*dm, {"K210", "K215", "K235", "K255", "K260", "K265", "K275", "K292", "K302"});
    if (gerarBlocoK_ == 1 || gerarBlocoK_ == 2)
        TomarDatasets(*dm, {"K220", "K230", "K250", "K270", "K290", "K291", "K300", "K301"});
}

void TkDoxDPGerarSPEDFisv1::GerarBloco1() {
    auto& m = Modulo("1");
    auto* dm = CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}},
                          {.municPadrao = true, .somenteAberEncer = true}, TArvore::Propria);
    if (!dm)
        return AvisarBlocoIndisponivel(m);
    // Block 1 reads the sub-apuração datasets of blocks C and D and C197 themselves, handed by reference.
    const std::pair<const char*, const char*> referencias[] = {
        {"pCdsSubApuracaoC", "CdsSubApuracaoC"}, {"pCdsSubApuracaoD", "CdsSubApuracaoD"}, {"pCdsC197", "CdsC197"}};
    for (const auto& [alias, nome] : referencias)
        dm->PowerParam().Param(alias).SetObjeto(datasets_.Compartilhar(nome));
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"1001", "1010", "1100", "1105", "1110", "1200", "1210", "1250", "1255", "1300", "1310",
                        "1320", "1350", "1360", "1370", "1400", "1600", "1601", "1700", "1710", "1900", "1910",
                        "1920", "1921", "1922", "1923", "1925", "1926", "1960", "1980", "1990"});
}

// ---------------------------------------------------------------------------------------------------------------
// Collection

template <class F> void TkDoxDPGerarSPEDFisv1::PorPartes(const std::string& nome, F&& f) {
    TnClientDataSet* ds = datasets_.Obter(nome);
    if (!Aberto(ds))
        return;
    if (ds->Parts().empty()) {
        // Rows a block left in memory without paging them are read as they are.
        if (!ds->IsEmpty())
            f(*ds);
        return;
    }
    for (int i = 0; i < static_cast<int>(ds->Parts().size()); ++i) {
        ds->CarregarParte(i);
        f(*ds);
    }
}

void TkDoxDPGerarSPEDFisv1::GerarBloco0() {
    auto& m = Modulo("0");
    if (!m.dm)
        return;
    TkDoxDPGerarSPEDFisBase& b0 = *m.dm;
    auto& conn = GetSession().Conexao();
    auto& progresso = GetProgresso();

    // One call of a block 0 hook with the dataset `nome` (in its part files when `partes`), when it was taken.
    auto participantes = [&](const std::string& nome, std::initializer_list<const char*> campos, bool partes = false) {
        auto chamar = [&](TnClientDataSet& ds) {
            for (const char* campo : campos)
                b0.PopularCds0150(ds, campo);
        };
        if (partes)
            PorPartes(nome, chamar);
        else if (auto* ds = datasets_.Obter(nome); Aberto(ds))
            chamar(*ds);
    };
    auto itens = [&](const std::string& nome, std::initializer_list<const char*> campos, bool partes = false) {
        auto chamar = [&](TnClientDataSet& ds) {
            for (const char* campo : campos)
                b0.PopularCds0200(ds, campo);
        };
        if (partes)
            PorPartes(nome, chamar);
        else if (auto* ds = datasets_.Obter(nome); Aberto(ds))
            chamar(*ds);
    };
    auto observacoes = [&](const std::string& nome, const char* campoCodigo, const char* campoTexto, bool partes) {
        auto chamar = [&](TnClientDataSet& ds) { b0.PopularCds0460(ds, campoCodigo, campoTexto); };
        if (partes)
            PorPartes(nome, chamar);
        else if (auto* ds = datasets_.Obter(nome); Aberto(ds))
            chamar(*ds);
    };

    ks::TTransacaoLeitura transacao(conn);
    b0.Executar();
    progresso.LimparExibirCountParcial();

    // Participants.
    participantes("CdsC100", {"COD_PART"}, true);
    participantes("CdsC113", {"COD_PART"}, true);
    participantes("CdsC160", {"COD_PART"});
    participantes("CdsC165", {"COD_PART"});
    participantes("CdsC176", {"COD_PART_NFE_RET", "COD_PART_ULT_E"});
    participantes("CdsC500", {"COD_PART"});
    participantes("CdsC510", {"COD_PART"});
    participantes("CdsD100", {"COD_PART"}, true);
    participantes("CdsD130", {"COD_PART_CONSG", "COD_PART_RED"});
    participantes("CdsD140", {"COD_PART_CONSG"});
    participantes("CdsD170", {"COD_PART_CONSG", "COD_PART_RED"});
    for (const char* nome : {"CdsD400", "CdsD500", "CdsD510", "CdsD700", "CdsE113", "CdsH010", "Cds1110", "Cds1600"})
        participantes(nome, {"COD_PART"});
    participantes("Cds1601", {"COD_PART_IP", "COD_PART_IT"});
    participantes("CdsE240", {"COD_PART"});
    participantes("Cds1923", {"COD_PART"}, true);
    participantes("CdsE531", {"COD_PART"});
    if (PeriodoBlocoB() && gerarBlocoBCompleto_) {
        participantes("CdsB020", {"COD_PART"});
        participantes("CdsB440", {"COD_PART"});
        observacoes("CdsB460", "COD_OBS", "PROC", false);
    }
    if (PeriodoBlocoG())
        participantes("CdsG130", {"COD_PART"});

    // Observations.
    for (const char* nome : {"CdsC195", "CdsC595", "CdsD195"})
        observacoes(nome, "COD_OBS", "TXT_COMPL", true);
    progresso.LimparExibirCountParcial();

    // Items.
    itens("CdsC170", {"COD_ITEM_BUSCA_HIST"}, true);
    for (const char* nome : {"Cds1105", "CdsC180", "CdsC181", "CdsC185", "CdsC186"})
        itens(nome, {"COD_ITEM"});
    itens("Cds1923", {"COD_ITEM"}, true);
    itens("CdsC197", {"COD_ITEM"}, true);
    itens("CdsC597", {"COD_ITEM"}, true);
    for (const char* nome : {"CdsC321", "CdsC370", "CdsC425"})
        itens(nome, {"COD_ITEM"});
    {
        static const std::set<std::string> kUFsCodItem1400 = {"PE", "PI", "TO", "MG", "AC", "ES", "RJ", "BA", "RS"};
        itens("Cds1400", {kUFsCodItem1400.count(ks::UpperCase(uf_)) ? "COD_ITEM" : "REFERENPRODUTO"});
    }
    itens("CdsE531", {"COD_ITEM"});
    itens("CdsC470", {"COD_ITEM"}, true);
    for (const char* nome : {"CdsC495", "CdsC510", "CdsC597", "CdsC870", "CdsD110", "CdsD510", "CdsD610", "CdsD737",
                             "CdsE113", "CdsE240", "CdsH010", "Cds1300", "Cds1370"})
        itens(nome, {"COD_ITEM"});
    if (PeriodoBlocoG()) {
        itens("CdsG140", {"COD_ITEM"});
        if (auto* g125 = datasets_.Obter("CdsG125"); Aberto(g125))
            b0.PopularCds0300(*g125, "COD_IND_BEM");
    }
    if (PeriodoBlocoK()) {
        participantes("CdsK200", {"COD_PART"});
        participantes("CdsK280", {"COD_PART"});
        itens("CdsK200", {"COD_ITEM"});
        if (gerarBlocoK_ == 1) {
            itens("CdsK210", {"COD_ITEM_ORI"});
            itens("CdsK215", {"COD_ITEM_DES"});
            itens("CdsK235", {"COD_ITEM", "COD_COMPONENTE", "COD_INS_SUBST"});
            itens("CdsK255", {"COD_ITEM", "COD_INSUMO", "COD_INS_SUBST"});
            for (const char* nome : {"CdsK260", "CdsK265", "CdsK275", "CdsK292"})
                itens(nome, {"COD_ITEM"});
            // K302's items are listed too: a K302 whose item reaches no other register would otherwise refer
            // to an item the file does not declare.
            itens("CdsK302", {"COD_ITEM"});
        }
        if (gerarBlocoK_ == 1 || gerarBlocoK_ == 2) {
            itens("CdsK220", {"COD_ITEM_ORI", "COD_ITEM_DEST"});
            for (const char* nome : {"CdsK230", "CdsK250", "CdsK270", "CdsK291"})
                itens(nome, {"COD_ITEM"});
            itens("CdsK301", {"COD_ITEM"});
        }
        itens("CdsK280", {"COD_ITEM"});
    }
    if (Periodo2024())
        b0.PopularCds0200Anterior2024();

    progresso.LimparExibirCountParcial();
    LogarTempo("TkDoxDPGerarSPEDFisv1: GerarBloco0.PopularCds0400");
    PorPartes("CdsC170", [&](TnClientDataSet& ds) { b0.PopularCds0400(ds); });
    LogarTempo("TkDoxDPGerarSPEDFisv1: GerarBloco0.PopularCds0500");
    if (auto* h010 = datasets_.Obter("CdsH010"); Aberto(h010))
        b0.PopularCds0500(*h010, "COD_CTA");

    ks::ControleSPEDFis controleSped(conn);
    controleSped.SetCodigoEmpresa(codigoEmpresa_);
    controleSped.SetCodigoEstab(codigoEstab_);
    if (controleSped.GetNumeracaoAutomatica0450())
        PopularLista0450Bloco0(b0, lstInfCompl0450_);

    transacao.Confirmar();

    // The components of the 0210 registers are items too.
    if (auto cds0210 = b0.FindComponentAs<TnClientDataSet>("Cds0210"); Aberto(cds0210.get()))
        b0.PopularCds0200(*cds0210, "COD_ITEM_COMP");

    TomarDatasets(b0, kRegistrosBloco0);
}

// ---------------------------------------------------------------------------------------------------------------
// Pruning (block 0's functions over the run's datasets)

void TkDoxDPGerarSPEDFisv1::LimparCds0450() {
    kdox::LimparCds0450(datasets_);
}

void TkDoxDPGerarSPEDFisv1::LimparCds0460() {
    kdox::LimparCds0460(datasets_, DataInicialEstrita());
}

void TkDoxDPGerarSPEDFisv1::LimparCds0205() {
    kdox::LimparCds0205(datasets_);
}

void TkDoxDPGerarSPEDFisv1::LimparCdsC171aC178() {
    kdox::LimparCdsC171aC178(datasets_);
}

// ---------------------------------------------------------------------------------------------------------------
// Counts and file

TOpcoesContagemEFD TkDoxDPGerarSPEDFisv1::OpcoesContagem() const {
    TOpcoesContagemEFD o;
    o.dataInicial = DataInicialEstrita();
    o.gerarBlocoBCompleto = gerarBlocoBCompleto_;
    o.gerarReg0210 = PowerParam().Param("pGerarReg0210").AsInteger() == 1;
    o.gerarBlocoK = static_cast<int>(gerarBlocoK_);
    return o;
}

void TkDoxDPGerarSPEDFisv1::ContarRegistro0990() {
    kdox::ContarRegistro0990(datasets_, OpcoesContagem());
}

void TkDoxDPGerarSPEDFisv1::GerarBloco9() {
    auto& m = Modulo("9");
    auto* dm =
        CriarBloco(m, {{"pCodigoEmpresa"}, {"pCodigoEstab"}, {"pDataInicial"}, {"pDataFinal"}}, {}, TArvore::Propria);
    // Without block 9 the file would have no closing counts: a file a validator rejects must not be announced as
    // generated.
    if (!dm)
        throw ks::Exception(std::string("Bloco 9 não gerado: módulo ") + m.classe + " não disponível");
    RodarBloco(*dm, TTransacao::Com);
    TomarDatasets(*dm, {"9001", "9900", "9990"});
    GetProgresso().LimparExibirCountParcial();
    qtdTotGeral_ = ContarRegistrosBloco9(datasets_, OpcoesContagem(), &GetProgresso());
}

void TkDoxDPGerarSPEDFisv1::GerarArquivoTexto() {
    auto& painel = PowerParam();
    TParametrosGravadorSPEDFis p;
    p.pArquivo = painel.Param("pArquivo").AsString();
    p.codigoEmpresa = codigoEmpresa_;
    p.codigoEstab = codigoEstab_;
    p.dataInicial = painel.Param("pDataInicial").AsDate();
    p.dataFinal = dataFinal_;
    p.pAuto = painel.Param("pAuto").AsInteger() == 1;
    p.pGerarReg0210 = painel.Param("pGerarReg0210").AsInteger() == 1;
    p.FGerarBlocoBCompleto = gerarBlocoBCompleto_;
    p.FGerarBlocoK = static_cast<int>(gerarBlocoK_);
    p.FLimparRefProduto = limparRefProduto_;
    p.FListaFormatCampos = listaFormatCampos_;
    p.FQtdTotGeral = qtdTotGeral_;
    p.prepararArquivoDestino = &TkDoxDPGerarSPEDFisv1::PrepararArquivoDestino;
    TkDoxGravadorSPEDFis gravador(GetSession(), datasets_, std::move(p));
    try {
        const auto caminho = gravador.GerarArquivoTexto();
        nomeArquivo_ = "Arquivo gerado: " + caminho.string();
        painel.Param("pNomeArquivo").SetValue(caminho.string());
    } catch (...) {
        // The caller reads back which file the run was writing, also when writing it failed (the writer leaves no
        // file behind then); nothing is named when the failure came before the name was built.
        if (!gravador.CaminhoArquivo().empty())
            painel.Param("pNomeArquivo").SetValue(gravador.CaminhoArquivo().string());
        throw;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Period tests

TDateTime TkDoxDPGerarSPEDFisv1::DataInicialEstrita() const {
    return PowerParam().Param("pDataInicial").AsDateStrict();
}

bool TkDoxDPGerarSPEDFisv1::PeriodoBlocoG() const {
    return DataInicialEstrita() > kFimDe2010;
}

bool TkDoxDPGerarSPEDFisv1::PeriodoBlocoK() const {
    return DataInicialEstrita() > kFimDe2015;
}

bool TkDoxDPGerarSPEDFisv1::PeriodoBlocoB() const {
    return DataInicialEstrita() > kFimDe2018;
}

bool TkDoxDPGerarSPEDFisv1::Periodo2024() const {
    return PowerParam().Param("pDataInicial").AsDate() == kInicioDe2024;
}

void RegistrarkDoxDPGerarSPEDFisv1(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisv1>(registro, TkDoxDPGerarSPEDFisv1::kNomeClasse);
}

} // namespace kdox
