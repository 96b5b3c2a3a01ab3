#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/msg/TnFraProgresso.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;

namespace {

constexpr TCampoRegistro k9001[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_MOV", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k9900[] = {
    {"REG", TFieldType::ftString, 4},
    {"REG_BLC", TFieldType::ftString, 4},
    {"QTD_LIN", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k9990[] = {
    {"REG", TFieldType::ftString, 4},
    {"QTD_LIN", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// The module's registers, in file order.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"Cds9001", k9001},
    {"Cds9900", k9900, "REG"},
    {"Cds9990", k9990, "REG"},
};

} // namespace

// ---- The module ----

TkDoxDPGerarSPEDFisV1b9::TkDoxDPGerarSPEDFisV1b9(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1b9::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1b9::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1b9::ExecutarModulo() {
    PopularCds9001();
    PopularCds9900();
    PopularCds9990();
}

void TkDoxDPGerarSPEDFisV1b9::PopularCds9001() {
    auto& ds = *Registro("Cds9001");
    AbrirCds(ds);
    ds.Append();
    LimparCds(ds);
    ds.FieldByName("REG").SetAsString("9001");
    ds.FieldByName("IND_MOV").SetAsInteger(0);
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b9::PopularCds9900() {
    AbrirCds(*Registro("Cds9900"));
}

void TkDoxDPGerarSPEDFisV1b9::PopularCds9990() {
    auto& ds = *Registro("Cds9990");
    AbrirCds(ds);
    ds.Append();
    LimparCds(ds);
    ds.FieldByName("REG").SetAsString("9990");
    ds.FieldByName("QTD_LIN").SetAsInteger(2); // stands until the counts are made
    ds.Post();
}

void RegistrarkDoxDPGerarSPEDFisV1b9(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1b9>(registry, TkDoxDPGerarSPEDFisV1b9::kClasse);
}

// ---- Counts ----

namespace {

bool InicioApos(const TOpcoesContagemEFD& o, int ano, int mes, int dia) {
    return o.dataInicial.DateOf().Value() > TDateTime::EncodeDate(ano, mes, dia).Value();
}

bool InicioEm01012024(const TOpcoesContagemEFD& o) {
    return o.dataInicial.DateOf().Value() == TDateTime::EncodeDate(2024, 1, 1).Value();
}

bool BlocoKCompleto(const TOpcoesContagemEFD& o) {
    return o.gerarBlocoK == 1 || o.gerarBlocoK == 2;
}

int64_t Linhas(const TnClientDataSet* ds) {
    return (ds && ds->Active()) ? ds->RecordCount() : 0;
}

// Loads part i of `ds`, or empties it when it has no such part.
void CarregarOuEsvaziar(TnClientDataSet& ds, size_t i) {
    if (i < ds.Parts().size())
        ds.CarregarParte(static_cast<int>(i));
    else if (ds.Active())
        ds.EmptyDataSet();
}

// The counting of block 9: one 9900 row per register code, found by REG_BLC or appended.
class TContador9900 {
public:
    TContador9900(TDatasetsEFD& datasets, TnClientDataSet& c9900, ks::TnFraProgresso* progresso)
        : datasets_(datasets), c9900_(c9900), reg_(c9900.FieldByName("REG")), regBlc_(c9900.FieldByName("REG_BLC")),
          qtdLin_(c9900.FieldByName("QTD_LIN")), progresso_(progresso) {}

    // The counting step for the dataset as it is now.
    void Contar(std::string_view nome) {
        TnClientDataSet* ds = datasets_.Obter(nome);
        if (ds && ds->Active())
            ContarLinhas(nome, ds->RecordCount());
    }

    // Adds `linhas` under the register code of the dataset `nome`.
    void ContarLinhas(std::string_view nome, int64_t linhas) {
        if (linhas == 0)
            return;
        if (progresso_)
            progresso_->IncProgressoParcial("Contar Registros de " + std::string(nome), 1);
        const std::string codigo(nome.substr(3, 4));
        if (codigo == "9900")
            linhas = c9900_.RecordCount() + 2; // its own row, still to be appended, and the row of 9990
        if (Localizar(codigo)) {
            c9900_.Edit();
        } else {
            c9900_.Append();
            reg_.SetAsString("9900");
            regBlc_.SetAsString(codigo);
            qtdLin_.SetAsInteger(0);
            ++acrescentadas_;
        }
        qtdLin_.SetAsInteger(qtdLin_.AsInteger() + linhas);
        total_ += linhas;
        c9900_.Post();
    }

    // Every listed part of the dataset in turn.
    void ContarPartes(std::string_view nome) {
        TnClientDataSet* ds = datasets_.Obter(nome);
        if (!ds)
            return;
        for (size_t i = 0; i < ds->Parts().size(); ++i) {
            ds->CarregarParte(static_cast<int>(i));
            Contar(nome);
        }
    }

    // A paged parent and its paged child, part i with part i.
    void ContarPartesPar(std::string_view pai, std::string_view filho) {
        TnClientDataSet* dp = datasets_.Obter(pai);
        TnClientDataSet* df = datasets_.Obter(filho);
        if (!dp)
            return;
        for (size_t i = 0; i < dp->Parts().size(); ++i) {
            dp->CarregarParte(static_cast<int>(i));
            if (df)
                CarregarOuEsvaziar(*df, i);
            Contar(pai);
            if (df)
                Contar(filho);
        }
    }

    // Rows still in memory plus the rows moved to part files (read from the part list, so the rows in memory stay).
    void ContarMemoriaEPartes(std::string_view nome) {
        TnClientDataSet* ds = datasets_.Obter(nome);
        if (!ds)
            return;
        int64_t linhas = Linhas(ds);
        for (const auto& p : ds->Parts())
            linhas += p.recordCount;
        ContarLinhas(nome, linhas);
    }

    void ContarTodos(std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            Contar(n);
    }

    void AcrescentarLinha9999() {
        c9900_.Append();
        reg_.SetAsString("9900");
        regBlc_.SetAsString("9999");
        qtdLin_.SetAsInteger(1);
        c9900_.Post();
    }

    int64_t Total() const { return total_; }
    int64_t Acrescentadas() const { return acrescentadas_; }

private:
    bool Localizar(const std::string& codigo) {
        for (c9900_.First(); !c9900_.Eof(); c9900_.Next())
            if (regBlc_.AsString() == codigo)
                return true;
        return false;
    }

    TDatasetsEFD& datasets_;
    TnClientDataSet& c9900_;
    ks::TField& reg_;
    ks::TField& regBlc_;
    ks::TField& qtdLin_;
    ks::TnFraProgresso* progresso_;
    int64_t total_ = 0;
    int64_t acrescentadas_ = 0;
};

} // namespace

int64_t ContarRegistrosBloco9(TDatasetsEFD& datasets, const TOpcoesContagemEFD& o, ks::TnFraProgresso* progresso) {
    TnClientDataSet* c9900 = datasets.Obter("Cds9900");
    if (!c9900 || !c9900->Active())
        return 0;
    if (progresso)
        progresso->LimparExibirCountParcial();
    TContador9900 c(datasets, *c9900, progresso);

    // Block 0
    c.ContarTodos({"Cds0000", "Cds0001", "Cds0002", "Cds0005", "Cds0015", "Cds0100"});
    c.ContarPartesPar("Cds0150", "Cds0175");
    c.ContarTodos({"Cds0190", "Cds0200", "Cds0205"});
    if (o.gerarReg0210) // written only then
        c.Contar("Cds0210");
    c.ContarTodos({"Cds0206", "Cds0220", "Cds0221"});
    if (InicioEm01012024(o))
        c.ContarPartesPar("Cds0200Anterior", "Cds0221Anterior");
    c.ContarTodos({"Cds0400", "Cds0450", "Cds0460", "Cds0990"});
    // Block B
    if (InicioApos(o, 2018, 12, 31)) {
        c.Contar("CdsB001");
        if (o.gerarBlocoBCompleto)
            c.ContarTodos({"CdsB020", "CdsB025", "CdsB030", "CdsB035", "CdsB420", "CdsB440", "CdsB460", "CdsB470",
                           "CdsB500", "CdsB510"});
        c.Contar("CdsB990");
    }
    if (InicioApos(o, 2010, 12, 31))
        c.ContarTodos({"Cds0300", "Cds0305", "Cds0500", "Cds0600"});
    // Block C (C395 is never written, so it is not counted)
    c.Contar("CdsC001");
    c.ContarPartes("CdsC100");
    c.ContarPartes("CdsC101");
    c.Contar("CdsC105");
    c.ContarPartes("CdsC110");
    c.ContarTodos({"CdsC111", "CdsC112"});
    c.ContarPartes("CdsC113");
    c.ContarTodos({"CdsC114", "CdsC116", "CdsC115", "CdsC120", "CdsC130", "CdsC140", "CdsC141", "CdsC160", "CdsC165"});
    c.ContarPartes("CdsC170");
    c.ContarTodos({"CdsC171", "CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176", "CdsC177", "CdsC178", "CdsC179",
                   "CdsC180", "CdsC181", "CdsC185", "CdsC186"});
    c.ContarPartes("CdsC190");
    c.Contar("CdsC191");
    c.ContarPartes("CdsC195");
    c.ContarPartes("CdsC197");
    c.ContarTodos({"CdsC300", "CdsC310", "CdsC320", "CdsC321", "CdsC350", "CdsC370", "CdsC390", "CdsC400", "CdsC405",
                   "CdsC410", "CdsC420", "CdsC425", "CdsC460"});
    c.ContarPartes("CdsC470");
    c.ContarTodos({"CdsC490", "CdsC495", "CdsC500", "CdsC510", "CdsC590", "CdsC591"});
    c.ContarMemoriaEPartes("CdsC595");
    c.ContarMemoriaEPartes("CdsC597");
    c.ContarTodos({"CdsC600", "CdsC601", "CdsC610", "CdsC690", "CdsC700", "CdsC790", "CdsC800", "CdsC850", "CdsC855",
                   "CdsC857", "CdsC860", "CdsC870", "CdsC890", "CdsC895", "CdsC897", "CdsC990"});
    // Block D (D360 is never written, so it is not counted)
    c.Contar("CdsD001");
    c.ContarPartes("CdsD100");
    c.ContarTodos({"CdsD101", "CdsD110", "CdsD120", "CdsD130", "CdsD140", "CdsD150", "CdsD160", "CdsD161", "CdsD162",
                   "CdsD170", "CdsD180"});
    c.ContarPartes("CdsD190");
    c.ContarPartes("CdsD195");
    c.ContarPartes("CdsD197");
    c.ContarTodos({"CdsD300", "CdsD301", "CdsD310", "CdsD350", "CdsD355", "CdsD365", "CdsD370", "CdsD390",
                   "CdsD400", "CdsD410", "CdsD411", "CdsD420", "CdsD500", "CdsD510", "CdsD530", "CdsD590",
                   "CdsD600", "CdsD610", "CdsD690", "CdsD695", "CdsD696", "CdsD697", "CdsD700", "CdsD730",
                   "CdsD731", "CdsD735", "CdsD737", "CdsD750", "CdsD760", "CdsD761", "CdsD990"});
    // Block E
    c.ContarTodos({"CdsE001", "CdsE100", "CdsE110", "CdsE111", "CdsE112", "CdsE113", "CdsE115", "CdsE116", "CdsE200",
                   "CdsE210", "CdsE220", "CdsE230", "CdsE240", "CdsE250", "CdsE300", "CdsE310", "CdsE311", "CdsE312",
                   "CdsE313", "CdsE316", "CdsE500", "CdsE510", "CdsE520", "CdsE530", "CdsE531", "CdsE990"});
    // Block G
    if (InicioApos(o, 2010, 12, 31))
        c.ContarTodos({"CdsG001", "CdsG110", "CdsG125", "CdsG126", "CdsG130", "CdsG140", "CdsG990"});
    // Block H
    c.ContarTodos({"CdsH001", "CdsH005", "CdsH010", "CdsH020", "CdsH030", "CdsH990"});
    // Block K: the production registers are written only with the whole block
    if (InicioApos(o, 2015, 12, 31)) {
        const bool completo = BlocoKCompleto(o);
        c.ContarTodos({"CdsK001", "CdsK010", "CdsK100", "CdsK200"});
        if (completo)
            c.ContarTodos({"CdsK210", "CdsK215", "CdsK220", "CdsK230", "CdsK235", "CdsK250", "CdsK255", "CdsK260",
                           "CdsK265", "CdsK270", "CdsK275"});
        c.Contar("CdsK280");
        if (completo)
            c.ContarTodos({"CdsK290", "CdsK291", "CdsK292", "CdsK300", "CdsK301", "CdsK302"});
        c.Contar("CdsK990");
    }
    // Block 1
    c.ContarTodos({"Cds1001", "Cds1010", "Cds1100", "Cds1105", "Cds1110", "Cds1200", "Cds1210", "Cds1250", "Cds1255",
                   "Cds1300", "Cds1310", "Cds1320", "Cds1350", "Cds1360", "Cds1370", "Cds1400", "Cds1600", "Cds1601",
                   "Cds1700", "Cds1710", "Cds1900", "Cds1910", "Cds1920", "Cds1921", "Cds1922"});
    c.ContarPartes("Cds1923");
    c.ContarTodos({"Cds1925", "Cds1926", "Cds1960", "Cds1980", "Cds1990"});

    // Block 9
    c.AcrescentarLinha9999();
    c.ContarTodos({"Cds9001", "Cds9900", "Cds9990"});
    const int64_t total = c.Total(); // every line but the 9999 line
    TnClientDataSet* c9990 = datasets.Obter("Cds9990");
    if (c9990 && c9990->Active()) {
        auto& reg = c9990->FieldByName("REG");
        auto& qtd = c9990->FieldByName("QTD_LIN");
        bool achou = false;
        for (c9990->First(); !achou && !c9990->Eof();)
            if (reg.AsString() == "9990")
                achou = true;
            else
                c9990->Next();
        if (achou) {
            c9990->Edit();
            qtd.SetAsInteger(c.Acrescentadas() + 4);
            c9990->Post();
        }
        c9990->Append();
        reg.SetAsString("9999");
        qtd.SetAsInteger(total + 1);
        c9990->Post();
    }
    return total;
}

int64_t ContarRegistro0990(TDatasetsEFD& datasets, const TOpcoesContagemEFD& o) {
    TnClientDataSet* c0990 = datasets.Obter("Cds0990");
    if (!c0990 || !c0990->Active() || c0990->IsEmpty())
        return 0;
    auto linhas = [&](std::initializer_list<const char*> nomes) {
        int64_t n = 0;
        for (const char* nome : nomes)
            n += Linhas(datasets.Obter(nome));
        return n;
    };
    auto partesPar = [&](const char* pai, const char* filho) {
        int64_t n = 0;
        TnClientDataSet* dp = datasets.Obter(pai);
        TnClientDataSet* df = datasets.Obter(filho);
        if (!dp)
            return n;
        for (size_t i = 0; i < dp->Parts().size(); ++i) {
            dp->CarregarParte(static_cast<int>(i));
            n += Linhas(dp);
            if (df) {
                CarregarOuEsvaziar(*df, i);
                n += Linhas(df);
            }
        }
        return n;
    };
    int64_t total = linhas({"Cds0000", "Cds0001", "Cds0002", "Cds0005", "Cds0015", "Cds0100"});
    total += partesPar("Cds0150", "Cds0175");
    total +=
        linhas({"Cds0190", "Cds0200", "Cds0205", "Cds0206", "Cds0220", "Cds0221", "Cds0400", "Cds0450", "Cds0460"});
    // Written only when asked for (0210) or from 2011 on (0300 to 0600): counted likewise.
    if (o.gerarReg0210)
        total += linhas({"Cds0210"});
    if (InicioApos(o, 2010, 12, 31))
        total += linhas({"Cds0300", "Cds0305", "Cds0500", "Cds0600"});
    total += 1; // the 0990 line
    if (InicioEm01012024(o))
        total += partesPar("Cds0200Anterior", "Cds0221Anterior");
    c0990->First();
    c0990->Edit();
    c0990->FieldByName("QTD_LIN").SetAsInteger(total);
    c0990->Post();
    return total;
}

} // namespace kdox
