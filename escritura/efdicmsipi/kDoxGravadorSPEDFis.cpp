#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"

#include <memory>
#include <unordered_set>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/PrepararArquivo.h"
#include "shell/files/TNomeArquivo.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/Session.h"

namespace kdox {

using ks::DividirCampos;
using ks::TDateTime;
using ks::TnClientDataSet;
using No = ks::TNoRegistro;
using Plano = ks::TPlanoLinha;

namespace {

// "1.234.567": thousands separated by dots.
std::string FormatarMilhar(int64_t v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    std::string r;
    int n = 0;
    for (size_t i = s.size(); i-- > 0;) {
        r.insert(r.begin(), s[i]);
        if (++n % 3 == 0 && i > 0)
            r.insert(r.begin(), '.');
    }
    return v < 0 ? "-" + r : r;
}

} // namespace

// ---- The writer ----

TkDoxGravadorSPEDFis::TkDoxGravadorSPEDFis(ks::Session& session, const TDatasetsEFD& datasets,
                                           TParametrosGravadorSPEDFis params)
    : ks::TEscritorRegistros(datasets), session_(session), params_(std::move(params)) {
    // Item codes are normalised only when the establishment tells head-office and branch items apart. An empty
    // list names K220's two item codes.
    if (params_.FLimparRefProduto) {
        ks::TCamposReferencia campos;
        for (const auto& [nome, lista] : params_.FListaFormatCampos)
            campos[nome] =
                lista.empty() ? std::vector<std::string>{"COD_ITEM_ORI", "COD_ITEM_DEST"} : ks::Split(lista, ';');
        DefinirCamposReferencia(std::move(campos));
    }
}

TkDoxGravadorSPEDFis::~TkDoxGravadorSPEDFis() = default;

void TkDoxGravadorSPEDFis::AjustarPlano(TnClientDataSet& ds, std::string_view nome, Plano& plano) const {
    if (ks::SameText(nome, "CdsC490"))
        plano.campoAntesLinha = ds.FindField("CRO");
}

void TkDoxGravadorSPEDFis::AntesDaLinha(const Plano& plano) {
    // C490: the CRO logged before each line
    if (plano.campoAntesLinha)
        session_.Logs().GravarLog("reducaoz", "  --   CDSC490: CRO = " + plano.campoAntesLinha->AsString());
}

std::vector<std::string> TkDoxGravadorSPEDFis::ListaCamposAntes2010(std::string_view campos) const {
    if (params_.dataFinal.DateOf().Value() < TDateTime::EncodeDate(2010, 1, 1).Value())
        return DividirCampos(campos);
    return {};
}

std::filesystem::path TkDoxGravadorSPEDFis::GerarArquivoTexto() {
    auto& progresso = session_.Progresso();
    progresso.LimparExibirCountParcial();
    auto& conn = session_.Conexao();
    const std::string padrao = ks::TNomeArquivo::PegarPadraoNome(conn, "NOMEARQUIVOSPEDFIS");
    if (padrao.empty())
        throw ks::EnParam("pArquivo", "Problema na configuração do nome do arquivo de geração da SPED!\r\n"
                                      "Acesse o menu 'Configurações/Nomes para Arquivos Gerados' e cadastre o campo "
                                      "'Nome Arquivo Gerado SPED'.");
    ks::TNomeArquivo nomeador(conn);
    nomeador.SetCfgNome(padrao);
    nomeador.SetCodigoEmpresa(params_.codigoEmpresa);
    nomeador.SetCodigoEstab(params_.codigoEstab);
    nomeador.SetCompet(params_.dataInicial);
    std::string pasta = ks::Trim(params_.pArquivo);
    if (!pasta.empty() && pasta.back() != '/')
        pasta += '/';
    const std::filesystem::path caminho = pasta + nomeador.MontarNomeArquivo() + ".SPED";
    caminho_ = (params_.pAuto && params_.prepararArquivoDestino) ? params_.prepararArquivoDestino(caminho, ".SPED")
                                                                 : ks::PepararArquivo(caminho, ".SPED");
    ks::TextFileWriter saida(caminho_, ks::TextFileFormat::Cp1252CrLf, &session_.Cancelamento());
    GravarRegistros(saida);
    saida.Commit();
    nomeArquivo_ = "Arquivo gerado: " + caminho_.string();
    return caminho_;
}

void TkDoxGravadorSPEDFis::GravarRegistros(ks::TextFileWriter& saida) {
    IniciarGravacao(saida, &session_.Progresso(), "Gravando linhas, total: " + FormatarMilhar(params_.FQtdTotGeral));
    GravarBloco0();
    GravarBlocoB();
    GravarBlocoC();
    GravarBlocoD();
    GravarBlocoE();
    GravarBlocoG();
    GravarBlocoH();
    GravarBlocoK();
    GravarBloco1();
    GravarBloco9();
    TerminarGravacao();
}

// ---- Block 0 ----

void TkDoxGravadorSPEDFis::GravarBloco0() {
    const double inicio = params_.dataInicial.DateOf().Value();
    for (const char* n : {"Cds0000", "Cds0001", "Cds0002", "Cds0005", "Cds0015", "Cds0100"})
        GravarCds(n);
    GravarFamiliaPaginada(
        No{.nome = "Cds0150",
           .filhos = {No{.nome = "Cds0175", .chaves = "COD_PART", .parte = ks::TParteRegistro::PorIndice}}});
    GravarCds("Cds0190");
    No f0200{.nome = "Cds0200"};
    f0200.filhos.push_back(
        No{.nome = "Cds0205", .chaves = "COD_ITEM", .excluir = ListaCamposAntes2010("COD_ANT_ITEM")});
    f0200.filhos.push_back(No{.nome = "Cds0206", .chaves = "COD_ITEM"});
    if (params_.pGerarReg0210)
        f0200.filhos.push_back(No{.nome = "Cds0210", .chaves = "COD_ITEM"});
    f0200.filhos.push_back(No{.nome = "Cds0220", .chaves = "COD_ITEM"});
    f0200.filhos.push_back(No{.nome = "Cds0221", .chaves = "COD_ITEM"});
    GravarFamilia(f0200);
    if (inicio == TDateTime::EncodeDate(2024, 1, 1).Value())
        GravarFamiliaPaginada(No{
            .nome = "Cds0200Anterior",
            .filhos = {No{.nome = "Cds0221Anterior", .chaves = "COD_ITEM", .parte = ks::TParteRegistro::PorIndice}}});
    const bool aposCiap = inicio > TDateTime::EncodeDate(2010, 12, 31).Value();
    if (aposCiap)
        GravarFamilia(No{.nome = "Cds0300", .filhos = {No{.nome = "Cds0305", .chaves = "COD_IND_BEM"}}});
    for (const char* n : {"Cds0400", "Cds0450", "Cds0460"})
        GravarCds(n);
    if (aposCiap) {
        GravarCds("Cds0500");
        GravarCds("Cds0600");
    }
    GravarCds("Cds0990");
}

// ---- Block B ----

void TkDoxGravadorSPEDFis::GravarBlocoB() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2018, 12, 31).Value()))
        return;
    GravarCds("CdsB001");
    if (params_.FGerarBlocoBCompleto) {
        const std::string k = "CHAVELCTOFIS;IND_OPER";
        GravarFamilia(No{.nome = "CdsB020", .filhos = {No{.nome = "CdsB025", .chaves = k}}});
        GravarFamilia(No{.nome = "CdsB030", .filhos = {No{.nome = "CdsB035", .chaves = k}}});
        for (const char* n : {"CdsB420", "CdsB440", "CdsB460", "CdsB470", "CdsB500", "CdsB510"})
            GravarCds(n);
    }
    GravarCds("CdsB990");
}

// ---- Block C ----

void TkDoxGravadorSPEDFis::GravarBlocoC() {
    GravarCds("CdsC001");
    GravarFamiliaC100();
    {
        const std::string k = "DT_DOC;NUM_DOC_FIN";
        GravarFamilia(No{.nome = "CdsC300",
                         .filhos = {No{.nome = "CdsC310", .chaves = k},
                                    No{.nome = "CdsC320",
                                       .chaves = k,
                                       .filhos = {No{.nome = "CdsC321", .chaves = k + ";CST_ICMS;CFOP;ALIQ_ICMS"}}}}});
    }
    GravarFamilia(No{.nome = "CdsC350",
                     .filhos = {No{.nome = "CdsC370", .chaves = "CHAVELCTOFIS;IND_OPER"},
                                No{.nome = "CdsC390", .chaves = "CHAVELCTOFIS;IND_OPER"}}});
    GravarFamiliaC400();
    GravarCds("CdsC495");
    GravarFamiliaC500();
    for (const char* n : {"CdsC600", "CdsC601", "CdsC610", "CdsC690", "CdsC700", "CdsC790"})
        GravarCds(n);
    {
        // An adjustment (C857, C897) follows the observation it derives from (C855, C895), as the layout nests them.
        const std::string obs = "CHAVELCTOFIS;IND_OPER;SEQ";
        GravarFamilia(No{.nome = "CdsC800",
                         .filhos = {No{.nome = "CdsC850", .chaves = "CHAVELCTOFIS", .ordem = "CHAVELCTOFIS"},
                                    No{.nome = "CdsC855",
                                       .chaves = "CHAVELCTOFIS",
                                       .ordem = "CHAVELCTOFIS;SEQ",
                                       .filhos = {No{.nome = "CdsC857", .chaves = obs}}}}});
        const std::string k = "NR_SAT;DT_DOC";
        GravarFamilia(
            No{.nome = "CdsC860",
               .filhos = {No{.nome = "CdsC870", .chaves = "SEQC860"}, No{.nome = "CdsC890", .chaves = k},
                          No{.nome = "CdsC895", .chaves = k, .filhos = {No{.nome = "CdsC897", .chaves = obs}}}}});
    }
    GravarCds("CdsC990");
}

void TkDoxGravadorSPEDFis::GravarFamiliaC100() {
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    const std::string k3 = k2 + ";NUM_ITEM";
    const auto antes2010 = ListaCamposAntes2010("NUM_ACDRAW;COD_OBS");
    using P = ks::TParteRegistro;

    No c110{.nome = "CdsC110", .chaves = k2, .parte = P::PorNome};
    for (const char* n : {"CdsC111", "CdsC112", "CdsC113", "CdsC114", "CdsC116", "CdsC115"})
        c110.filhos.push_back(
            No{.nome = n, .chaves = k2 + ";COD_INF", .parte = ks::SameText(n, "CdsC113") ? P::PorNome : P::Nenhuma});

    No c170{.nome = "CdsC170", .chaves = k2, .ordem = k3, .parte = P::PorNome};
    c170.filhos.push_back(No{.nome = "CdsC171", .chaves = k3, .ordem = k3});
    for (const char* n : {"CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176"})
        c170.filhos.push_back(No{.nome = n, .chaves = k3});
    {
        // C177 of IPI seals belongs to the document (its item-information code is not written): tied by the
        // document, and written once, under the document's first item, so that its lines match its count.
        TnClientDataSet* c177 = Cds("CdsC177");
        const ks::TField* codInf = c177 ? c177->FindField("COD_INF_ITEM") : nullptr;
        const bool porDocumento = codInf && !ks::TagGravada(codInf->Tag());
        c170.filhos.push_back(No{.nome = "CdsC177", .chaves = porDocumento ? k2 : k3, .umaVezPorChave = porDocumento});
    }
    c170.filhos.push_back(No{.nome = "CdsC178", .chaves = k3});
    c170.filhos.push_back(No{.nome = "CdsC179", .chaves = k3, .apenasUm = true});
    c170.filhos.push_back(No{.nome = "CdsC180", .chaves = k3});
    c170.filhos.push_back(No{.nome = "CdsC181", .chaves = k3});

    No raiz{.nome = "CdsC100", .ordem = "IND_OPER;DataLctoFis;CHAVELCTOFIS"};
    raiz.filhos.push_back(No{.nome = "CdsC101", .chaves = k2, .parte = P::PorNome});
    raiz.filhos.push_back(No{.nome = "CdsC105", .chaves = k2});
    raiz.filhos.push_back(std::move(c110));
    raiz.filhos.push_back(No{.nome = "CdsC120", .chaves = k2, .excluir = antes2010});
    raiz.filhos.push_back(No{.nome = "CdsC130", .chaves = k2});
    raiz.filhos.push_back(
        No{.nome = "CdsC140", .chaves = k2, .filhos = {No{.nome = "CdsC141", .chaves = k2 + ";NUM_TIT"}}});
    raiz.filhos.push_back(No{.nome = "CdsC160", .chaves = k2});
    raiz.filhos.push_back(No{.nome = "CdsC165", .chaves = k2});
    raiz.filhos.push_back(std::move(c170));
    raiz.filhos.push_back(No{.nome = "CdsC185", .chaves = k2});
    raiz.filhos.push_back(No{.nome = "CdsC186", .chaves = k2});
    raiz.filhos.push_back(
        No{.nome = "CdsC190",
           .chaves = k2,
           .ordem = k2,
           .excluir = antes2010,
           .filhos = {No{
               .nome = "CdsC191", .chaves = k2 + ";CST_ICMS;CFOP;ALIQ_ICMS", .chavesFilho = k2 + ";CST;CFOP;ALIQ"}},
           .parte = P::PorNome});
    raiz.filhos.push_back(No{.nome = "CdsC195",
                             .chaves = k2,
                             .filhos = {No{.nome = "CdsC197", .chaves = k2 + ";SEQ", .parte = P::PorNome}},
                             .parte = P::PorNome});
    GravarFamiliaPaginada(raiz);
}

void TkDoxGravadorSPEDFis::GravarFamiliaC400() {
    TnClientDataSet* c470 = Cds("CdsC470");
    const std::string k = "CodigoImpressora;DT_DOC;CRO";
    const std::vector<std::string> semCRO{"CRO"};
    const std::string k470 = "CodigoImpressora;DT_DOC;CHAVELCTOFIS;CRO";
    // The printer's C470 rows are in the file named after the component and the printer code.
    auto carregarC470 = [c470](TnClientDataSet& c400) {
        if (!c470)
            return;
        const std::string nome = "CdsC470_" + c400.FieldByName("CodigoImpressora").AsString() + ".cds";
        CarregarOuEsvaziar(*c470, IndiceParte(*c470, nome));
    };
    if (c470 && !c470->Active() && !c470->Parts().empty())
        c470->CarregarParte(0); // opens it so the family can bind it
    No c405{.nome = "CdsC405", .chaves = "CodigoImpressora"};
    c405.filhos.push_back(No{.nome = "CdsC410", .chaves = k, .excluir = semCRO});
    c405.filhos.push_back(No{.nome = "CdsC420",
                             .chaves = k,
                             .excluir = semCRO,
                             .filhos = {No{.nome = "CdsC425", .chaves = k + ";COD_TOT_PAR"}}});
    c405.filhos.push_back(No{.nome = "CdsC460",
                             .chaves = k,
                             .excluir = semCRO,
                             .filhos = {No{.nome = "CdsC470", .chaves = k470, .ordem = k470, .excluir = semCRO}}});
    c405.filhos.push_back(No{.nome = "CdsC490", .chaves = k, .ordem = k, .excluir = semCRO});
    GravarFamilia(No{.nome = "CdsC400", .filhos = {std::move(c405)}, .aposLinha = carregarC470});
}

void TkDoxGravadorSPEDFis::GravarFamiliaC500() {
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    const std::string k3 = k2 + ";SEQ";
    const auto antes2010 = ListaCamposAntes2010("TP_LIGACAO;COD_GRUPO_TENSAO");
    TnClientDataSet* c595 = Cds("CdsC595");
    TnClientDataSet* c597 = Cds("CdsC597");

    No raiz{.nome = "CdsC500", .excluir = antes2010};
    raiz.filhos.push_back(No{.nome = "CdsC510", .chaves = k2, .excluir = antes2010});
    raiz.filhos.push_back(No{.nome = "CdsC590",
                             .chaves = k2,
                             .excluir = antes2010,
                             .filhos = {No{.nome = "CdsC591",
                                           .chaves = k2 + ";CST_ICMS;CFOP;ALIQ_ICMS",
                                           .chavesFilho = k2 + ";CST;CFOP;ALIQ",
                                           .excluir = antes2010}}});
    if (!c595 || c595->Parts().empty()) {
        raiz.filhos.push_back(No{.nome = "CdsC595",
                                 .chaves = k2,
                                 .excluir = antes2010,
                                 .filhos = {No{.nome = "CdsC597", .chaves = k3, .excluir = antes2010}}});
        GravarFamilia(raiz);
        return;
    }

    // C595 and C597 rows were moved to part files as C500 grew (both spilled together, part i with part i); the
    // rows still in memory come after the last part. Every segment is written under its C500 rows: the keys each
    // segment holds are read once, and a part is loaded only for the C500 rows that have rows in it.
    struct Segmento {
        int parte; // -1: the rows in memory
        std::unordered_set<std::string> chaves;
    };
    const std::vector<std::string> camposChave = DividirCampos(k2);
    std::vector<Segmento> segmentos;
    auto seg595 = c595->CloneDataSet(false);
    auto seg597 = c597 ? c597->CloneDataSet(false) : nullptr;
    auto caminhoParte = [](const TnClientDataSet& ds, int i) {
        return ds.PartFolder() / ds.Parts()[static_cast<size_t>(i)].fileName;
    };
    for (int i = 0; i < static_cast<int>(c595->Parts().size()); ++i) {
        seg595->LoadFromFile(caminhoParte(*c595, i));
        Segmento s{i, {}};
        for (seg595->First(); !seg595->Eof(); seg595->Next())
            s.chaves.insert(ChaveTexto(*seg595, camposChave));
        segmentos.push_back(std::move(s));
    }
    if (c595->Active() && c595->RecordCount() > 0) {
        auto memoria = c595->CloneDataSet(true);
        Segmento s{-1, {}};
        for (memoria->First(); !memoria->Eof(); memoria->Next())
            s.chaves.insert(ChaveTexto(*memoria, camposChave));
        segmentos.push_back(std::move(s));
    }
    auto original597 = (c597 && c597->Active()) ? c597->CloneDataSet(true) : nullptr;
    auto original595 = c595->Active() ? c595->CloneDataSet(true) : nullptr;
    int carregado = -2;
    TnClientDataSet* atual595 = nullptr;
    TnClientDataSet* atual597 = nullptr;
    std::unique_ptr<Plano> plano595, plano597;
    auto preparar = [&](TnClientDataSet& ds, const std::string& indice) {
        if (DividirCampos(ds.IndexFieldNames()).size() < DividirCampos(indice).size())
            ds.SetIndexFieldNames(indice);
    };
    auto especial = [&](TnClientDataSet& c500) {
        const std::string chave = ChaveTexto(c500, camposChave);
        for (const auto& s : segmentos) {
            if (!s.chaves.count(chave))
                continue;
            if (carregado != s.parte) {
                if (atual597)
                    atual597->ClearMasterLink();
                if (atual595)
                    atual595->ClearMasterLink();
                if (s.parte < 0) {
                    atual595 = original595.get();
                    atual597 = original597.get();
                } else {
                    seg595->LoadFromFile(caminhoParte(*c595, s.parte));
                    atual595 = seg595.get();
                    atual597 = nullptr;
                    if (seg597 && s.parte < static_cast<int>(c597->Parts().size())) {
                        seg597->LoadFromFile(caminhoParte(*c597, s.parte));
                        atual597 = seg597.get();
                    }
                }
                preparar(*atual595, k3);
                atual595->SetMasterLink(&c500, k2);
                plano595 = std::make_unique<Plano>(MontarPlano(*atual595, "CdsC595", antes2010));
                if (atual597 && atual597->Active()) {
                    preparar(*atual597, k3);
                    atual597->SetMasterLink(atual595, k3);
                    plano597 = std::make_unique<Plano>(MontarPlano(*atual597, "CdsC597", antes2010));
                } else {
                    atual597 = nullptr;
                }
                carregado = s.parte;
            }
            for (atual595->First(); !atual595->Eof(); atual595->Next()) {
                GravarLinha(*plano595);
                if (atual597)
                    for (atual597->First(); !atual597->Eof(); atual597->Next())
                        GravarLinha(*plano597);
            }
        }
    };
    raiz.filhos.push_back(No{.nome = "CdsC595", .especial = especial});
    ks::TAoSair desligar([&] {
        if (atual597)
            atual597->ClearMasterLink();
        if (atual595)
            atual595->ClearMasterLink();
    });
    GravarFamilia(raiz);
}

// ---- Block D ----

void TkDoxGravadorSPEDFis::GravarBlocoD() {
    using P = ks::TParteRegistro;
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    GravarCds("CdsD001");
    {
        No raiz{.nome = "CdsD100"};
        for (const char* n : {"CdsD101", "CdsD110", "CdsD120", "CdsD130", "CdsD140", "CdsD150"})
            raiz.filhos.push_back(No{.nome = n, .chaves = k2});
        raiz.filhos.push_back(
            No{.nome = "CdsD160",
               .chaves = k2,
               .filhos = {No{.nome = "CdsD161", .chaves = k2 + ";SEQ"}, No{.nome = "CdsD162", .chaves = k2 + ";SEQ"}}});
        raiz.filhos.push_back(No{.nome = "CdsD170", .chaves = k2});
        raiz.filhos.push_back(No{.nome = "CdsD180", .chaves = "CHAVELCTOFIS"});
        raiz.filhos.push_back(No{.nome = "CdsD190", .chaves = k2, .parte = P::PorNome});
        raiz.filhos.push_back(
            No{.nome = "CdsD195",
               .chaves = k2,
               .filhos = {No{.nome = "CdsD197", .chaves = k2 + ";SEQ;CHAVECONTROLE", .parte = P::PorNome}},
               .parte = P::PorNome});
        GravarFamiliaPaginada(raiz);
    }
    GravarFamilia(No{
        .nome = "CdsD300",
        .filhos = {No{.nome = "CdsD301", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD310", .chaves = "CHAVELCTOFIS"}}});
    {
        const std::string ki = "CODIGOIMPRESSORAFISCAL";
        const std::string kz = ki + ";CODIGOREDUCAOZ";
        No d365{.nome = "CdsD365", .chaves = kz, .filhos = {No{.nome = "CdsD370", .chaves = kz + ";COD_TOT_PAR"}}};
        No d355{.nome = "CdsD355",
                .chaves = ki,
                .filhos = {std::move(d365), No{.nome = "CdsD390", .chaves = "CODIGOREDUCAOZ"}}};
        GravarFamilia(No{.nome = "CdsD350", .filhos = {std::move(d355)}});
    }
    GravarFamilia(
        No{.nome = "CdsD400",
           .filhos = {No{.nome = "CdsD410", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD411", .chaves = "CHAVELCTOFIS"},
                      No{.nome = "CdsD420", .chaves = "CHAVELCTOFIS"}}});
    GravarFamilia(No{.nome = "CdsD500",
                     .excluir = ListaCamposAntes2010("TP_ASSINANTE"),
                     .filhos = {No{.nome = "CdsD510", .chaves = k2}, No{.nome = "CdsD530", .chaves = k2},
                                No{.nome = "CdsD590", .chaves = k2}}});
    GravarFamilia(No{
        .nome = "CdsD600",
        .excluir = ListaCamposAntes2010("TP_ASSINANTE"),
        .filhos = {No{.nome = "CdsD610", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD690", .chaves = "CHAVELCTOFIS"}}});
    GravarFamilia(No{.nome = "CdsD695", .filhos = {No{.nome = "CdsD696", .chaves = "CHAVE"}}});
    GravarCds("CdsD697");
    GravarFamilia(No{.nome = "CdsD700",
                     .filhos = {No{.nome = "CdsD730",
                                   .chaves = "CHAVELCTOFIS",
                                   .filhos = {No{.nome = "CdsD731", .chaves = "CHAVELCTOFIS;CST_ICMS;CFOP;ALIQ_ICMS"}}},
                                No{.nome = "CdsD735",
                                   .chaves = "CHAVELCTOFIS",
                                   .filhos = {No{.nome = "CdsD737", .chaves = "CHAVELCTOFIS;COD_OBS"}}}}});
    GravarFamilia(
        No{.nome = "CdsD750",
           .filhos = {No{.nome = "CdsD760",
                         .chaves = "CHAVELCTOFIS",
                         .filhos = {No{.nome = "CdsD761", .chaves = "CHAVELCTOFIS;CST_ICMS;CFOP;ALIQ_ICMS"}}}}});
    GravarCds("CdsD990");
}

// ---- Block E ----

void TkDoxGravadorSPEDFis::GravarBlocoE() {
    GravarCds("CdsE001");
    GravarFamilia(No{.nome = "CdsE100",
                     .filhos = {No{.nome = "CdsE110",
                                   .chaves = "DT_INI",
                                   .filhos = {No{.nome = "CdsE111",
                                                 .chaves = "DT_INI",
                                                 .filhos = {No{.nome = "CdsE112", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE113", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE115", .chaves = "DT_INI"},
                                              No{.nome = "CdsE116", .chaves = "DT_INI"}}}}});
    GravarFamilia(No{.nome = "CdsE200",
                     .filhos = {No{.nome = "CdsE210",
                                   .chaves = "UF",
                                   .filhos = {No{.nome = "CdsE220",
                                                 .chaves = "UF",
                                                 .filhos = {No{.nome = "CdsE230", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE240", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE250", .chaves = "UF"}}}}});
    GravarFamilia(No{.nome = "CdsE300",
                     .filhos = {No{.nome = "CdsE310",
                                   .chaves = "UF",
                                   .filhos = {No{.nome = "CdsE311",
                                                 .chaves = "UF",
                                                 .filhos = {No{.nome = "CdsE312", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE313", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE316", .chaves = "UF"}}}}});
    for (const char* n : {"CdsE500", "CdsE510", "CdsE520"})
        GravarCds(n);
    GravarFamilia(
        No{.nome = "CdsE530",
           .excluir = ListaCamposAntes2010("CHAVE"),
           .filhos = {No{.nome = "CdsE531", .chaves = "CHAVE", .excluir = ListaCamposAntes2010("CHAVEMASTER")}}});
    GravarCds("CdsE990");
}

// ---- Blocks G, H and K ----

void TkDoxGravadorSPEDFis::GravarBlocoG() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2010, 12, 31).Value()))
        return;
    GravarCds("CdsG001");
    GravarCds("CdsG110");
    // G126 carries the movement of its good that bears the credit: tied by the good alone, a good with an entry
    // and an exit in the period would have its instalment lines written under both movements.
    GravarFamilia(No{.nome = "CdsG125",
                     .filhos = {No{.nome = "CdsG126", .chaves = "COD_IND_BEM;TIPO_MOV"},
                                No{.nome = "CdsG130",
                                   .chaves = "COD_IND_BEM;TIPO_MOV",
                                   .filhos = {No{.nome = "CdsG140",
                                                 .chaves = "COD_IND_BEM;SEQ;TIPO_MOV",
                                                 .ordem = "COD_IND_BEM;SEQ;TIPO_MOV;NUM_ITEM"}}}}});
    GravarCds("CdsG990");
}

void TkDoxGravadorSPEDFis::GravarBlocoH() {
    GravarCds("CdsH001");
    std::vector<std::string> excluirH010;
    if (params_.dataInicial.DateOf().Value() < TDateTime::EncodeDate(2015, 1, 1).Value())
        excluirH010 = {"VL_ITEM_IR"};
    const std::string k = "DT_INV;MOT_INV";
    GravarFamilia(No{.nome = "CdsH005",
                     .filhos = {No{.nome = "CdsH010",
                                   .chaves = k,
                                   .excluir = excluirH010,
                                   .filhos = {No{.nome = "CdsH020", .chaves = k + ";COD_ITEM;SEQ"},
                                              No{.nome = "CdsH030", .chaves = k + ";COD_ITEM;SEQ"}}}}});
    GravarCds("CdsH990");
}

void TkDoxGravadorSPEDFis::GravarBlocoK() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2015, 12, 31).Value()))
        return;
    const bool completo = params_.FGerarBlocoK == 1 || params_.FGerarBlocoK == 2;
    for (const char* n : {"CdsK001", "CdsK010", "CdsK100", "CdsK200"})
        GravarCds(n);
    if (completo) {
        GravarFamilia(No{.nome = "CdsK210", .filhos = {No{.nome = "CdsK215", .chaves = "SEQK210"}}});
        GravarCds("CdsK220");
        GravarFamilia(No{.nome = "CdsK230", .filhos = {No{.nome = "CdsK235", .chaves = "COD_DOC_OP;COD_ITEM"}}});
        GravarFamilia(No{.nome = "CdsK250", .filhos = {No{.nome = "CdsK255", .chaves = "DT_PROD;COD_ITEM"}}});
        GravarFamilia(No{.nome = "CdsK260", .filhos = {No{.nome = "CdsK265", .chaves = "SEQK260"}}});
        GravarFamilia(No{.nome = "CdsK270", .filhos = {No{.nome = "CdsK275", .chaves = "SEQK270"}}});
    }
    GravarCds("CdsK280");
    if (completo) {
        const std::vector<std::string> seq{"SEQK290"};
        GravarFamilia(No{.nome = "CdsK290",
                         .excluir = seq,
                         .filhos = {No{.nome = "CdsK291", .chaves = "SEQK290", .excluir = seq},
                                    No{.nome = "CdsK292", .chaves = "SEQK290", .excluir = seq}}});
        const std::vector<std::string> dt{"DT_PROD"};
        GravarFamilia(No{.nome = "CdsK300",
                         .filhos = {No{.nome = "CdsK301", .chaves = "DT_PROD", .excluir = dt},
                                    No{.nome = "CdsK302", .chaves = "DT_PROD", .excluir = dt}}});
    }
    GravarCds("CdsK990");
}

// ---- Block 1 ----

void TkDoxGravadorSPEDFis::GravarBloco1() {
    GravarCds("Cds1001");
    GravarCds("Cds1010");
    GravarFamilia(No{.nome = "Cds1100",
                     .filhos = {No{.nome = "Cds1105",
                                   .chaves = "CHAVELCTOFIS;SEQEXPORT",
                                   .filhos = {No{.nome = "Cds1110", .chaves = "CHAVELCTOFIS;SEQEXPORT;CHAVE1105"}}}}});
    GravarFamilia(No{.nome = "Cds1200", .filhos = {No{.nome = "Cds1210", .chaves = "CHAVE"}}});
    GravarCds("Cds1250");
    GravarCds("Cds1255");
    GravarFamilia(No{.nome = "Cds1300",
                     .filhos = {No{.nome = "Cds1310",
                                   .chaves = "COD_ITEM;DT_FECH",
                                   .filhos = {No{.nome = "Cds1320", .chaves = "IDMOVCOMBUST"}}}}});
    GravarFamilia(No{.nome = "Cds1350",
                     .filhos = {No{.nome = "Cds1360", .chaves = "SEQ"}, No{.nome = "Cds1370", .chaves = "SEQ"}}});
    for (const char* n : {"Cds1400", "Cds1600", "Cds1601"})
        GravarCds(n);
    GravarFamilia(No{.nome = "Cds1700", .filhos = {No{.nome = "Cds1710", .chaves = "NUM_AUT"}}});
    GravarFamilia1900();
    for (const char* n : {"Cds1960", "Cds1980", "Cds1990"})
        GravarCds(n);
}

void TkDoxGravadorSPEDFis::GravarFamilia1900() {
    // 1900; per 1910: the 1910 line, its 1920 rows, then the 1921 rows of the last 1920 row, each with its 1922
    // rows and the 1923 rows of the part files named with its COD_AJ_APUR, then the 1925 rows of that 1920 row and
    // the 1926 rows of the 1910.
    const std::string ind = "IND_APUR_ICMS";
    const std::string kaj = ind + ";COD_AJ_APUR";
    TnClientDataSet* d1923 = Cds("Cds1923");
    if (d1923 && !d1923->Active() && !d1923->Parts().empty())
        d1923->CarregarParte(0); // opens it so the family can bind it
    No n1921{.nome = "Cds1921",
             .chaves = ind,
             .filhos = {No{.nome = "Cds1922", .chaves = kaj}, No{.nome = "Cds1923", .chaves = kaj}}};
    No n1920{.nome = "Cds1920", .chaves = ind, .filhos = {std::move(n1921), No{.nome = "Cds1925", .chaves = ind}}};
    No n1910{.nome = "Cds1910", .chaves = ind, .filhos = {std::move(n1920), No{.nome = "Cds1926", .chaves = ind}}};
    No raiz{.nome = "Cds1900", .filhos = {std::move(n1910)}};

    ks::TRegistroLigado f;
    LigarFamilia(f, raiz);
    if (!f.ds)
        return;
    auto linhas = [this](ks::TRegistroLigado& a, const std::function<void()>& depois = {}) {
        if (!a.ds)
            return;
        for (a.ds->First(); !a.ds->Eof(); a.ds->Next()) {
            GravarLinha(*a.plano);
            if (depois)
                depois();
        }
    };
    ks::TRegistroLigado& a1910 = f.filhos[0];
    ks::TRegistroLigado& a1920 = a1910.filhos[0];
    ks::TRegistroLigado& a1926 = a1910.filhos[1];
    ks::TRegistroLigado& a1921 = a1920.filhos[0];
    ks::TRegistroLigado& a1925 = a1920.filhos[1];
    ks::TRegistroLigado& a1922 = a1921.filhos[0];
    ks::TRegistroLigado& a1923 = a1921.filhos[1];
    linhas(f, [&] {
        linhas(a1910, [&] {
            linhas(a1920);
            linhas(a1921, [&] {
                linhas(a1922);
                if (!a1923.ds)
                    return;
                const std::string codAj = a1921.ds->FieldByName("COD_AJ_APUR").AsString();
                const auto partes = d1923->Parts();
                for (size_t i = 0; i < partes.size(); ++i) {
                    if (partes[i].fileName.find(codAj) == std::string::npos)
                        continue;
                    d1923->CarregarParte(static_cast<int>(i));
                    linhas(a1923);
                }
            });
            linhas(a1925);
            linhas(a1926);
        });
    });
}

// ---- Block 9 ----

void TkDoxGravadorSPEDFis::GravarBloco9() {
    for (const char* n : {"Cds9001", "Cds9900", "Cds9990"})
        GravarCds(n);
}

} // namespace kdox
