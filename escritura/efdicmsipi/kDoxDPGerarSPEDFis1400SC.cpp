#include "escritura/efdicmsipi/kDoxDPGerarSPEDFis1400SC.h"

#include <algorithm>
#include <array>
#include <map>

#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

// Purchases from SC rural producers, per item code, producer's municipality and model; only NF-e groups give lines.
constexpr const char* kSQLCompras =
    "select IPM.CODIGOIPM as CODITEMIPM, M.CODIGORAIS, LE.CDMODELO, cast(sum(LP.VALORTOTAL) as numeric(14,2)) as "
    "VALORTOTAL from LCTOFISENTCFOP LC join LCTOFISENT LE on LE.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
    "LE.CHAVELCTOFISENT = LC.CHAVELCTOFISENT join LCTOFISENTPRODUTO LP on LP.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
    "LP.CHAVELCTOFISENT = LC.CHAVELCTOFISENT and LP.CODIGOCFOP = LC.CODIGOCFOP and LP.ALIQICMS = LC.ALIQIMPOSTO "
    "join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA join MUNICIPIO M on M.SIGLAESTADO = P.SIGLAESTADO and "
    "M.CODIGOMUNIC = P.CODIGOMUNIC left join PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
    "IPM.CODIGOPRODUTO = LP.CODIGOPRODUTO and IPM.SIGLAESTADO = P.SIGLAESTADO join CFOP C on C.CODIGOEMPRESA = "
    "LC.CODIGOEMPRESA and C.CODIGOESTAB = LC.CODIGOESTAB and C.CODIGOCFOP = LC.CODIGOCFOP where LC.CODIGOEMPRESA = "
    ":pCodigoEmpresa and LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "and LC.TIPOIMPOSTO in (1, 3) and P.SIGLAESTADO = 'SC' and P.PRODUTRURAL = '1' and C.FINALIDADE in (0, 3, 4) "
    "and ({IFNULL(LE.BASECALCULOFUNRURAL, 0)} > 0 or {substring(CAST(LC.CODIGOCFOP AS VARCHAR(10)), 1, 4)} in "
    "('1151', '1152')) group by IPM.CODIGOIPM, M.CODIGORAIS, LE.CDMODELO having round(sum(LP.VALORTOTAL), 2) > 0 "
    "order by M.CODIGORAIS, IPM.CODIGOIPM, LE.CDMODELO";

// The totals of the operations of the municipal-share table, with the rule of each and the establishment's
// municipality.
constexpr const char* kSQLTotais =
    "select T.CODIGOEMPRESA, T.CODIGOESTAB, T.CODIGOOPERACAOFIS, T.DATATOTAL, T.SEQ, T.VALORTOTAL, T.VALORTEXTO, "
    "M.CODIGORAIS, O.REGRA from TOTALICMSSC T join SPED1400SCOPERACAO O on O.CODIGOOPERACAOFIS = "
    "T.CODIGOOPERACAOFIS join ESTAB E on E.CODIGOEMPRESA = T.CODIGOEMPRESA and E.CODIGOESTAB = T.CODIGOESTAB left "
    "join MUNICIPIO M on M.SIGLAESTADO = E.SIGLAESTADO and M.CODIGOMUNIC = E.CODIGOMUNIC where T.CODIGOEMPRESA = "
    ":pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between :pDataInicial and :pDataFinal order "
    "by T.DATATOTAL, T.CODIGOOPERACAOFIS, T.SEQ";

constexpr const char* kSQLCodigos = "select ORIGEM, CODIGO, CODIGOIPM from SPED1400SCCODIGOIPM";

// The last day of the state's old table: from April 2024 other activities stay out of the municipal share, and
// operations 851 and 857 no longer go to the establishment's municipality.
const ks::TDateTime kNovaTabelaAtividades = ks::TDateTime::EncodeDate(2024, 3, 31);
constexpr std::array<const char*, 7> kAtividadesExcluidas2024 = {"502", "503", "006", "010", "011", "012", "013"};
constexpr std::array<const char*, 8> kAtividadesExcluidas = {"502", "503", "001", "002", "003", "004", "005", "008"};

template <size_t N> bool Contem(const std::array<const char*, N>& lista, const std::string& v) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return v == c; });
}

} // namespace

TGerar1400SC2020::TGerar1400SC2020(ks::TnSQLConnection& conexao, std::vector<ks::Variant> filtro)
    : conexao_(conexao), FFiltro(std::move(filtro)) {}

TRegistro1400SC2020
TGerar1400SC2020::RegraTexto(const std::string& valorTexto, ks::TDateTime dataTotal, const ks::Decimal& valor,
                             const std::function<std::string(const std::string&)>& codigoAtividade) {
    TRegistro1400SC2020 r;
    if (valorTexto.empty())
        return r;
    const auto partes = ks::Split(valorTexto, ';');
    if (partes.size() < 2)
        return r;
    const std::string& atividade = partes[1];
    const bool excluida = dataTotal.DateOf() > kNovaTabelaAtividades ? Contem(kAtividadesExcluidas2024, atividade)
                                                                     : Contem(kAtividadesExcluidas, atividade);
    if (excluida || partes[0] == "99999")
        return r;
    if (atividade == "001" && !(partes.size() >= 4 && partes[3] == "67"))
        return r;
    r.CodigoIPM = codigoAtividade(atividade);
    r.CodigoRais = partes.size() > 2 ? static_cast<int32_t>(ks::StrToIntDef(partes[2], 0)) : 0;
    r.Valor = valor;
    r.DeveGerarRegistro1400 = true;
    return r;
}

void TGerar1400SC2020::PopularRegistro1400SC2020() {
    std::map<std::string, TRegistro1400SC2020> somas;
    auto somar = [&](const TRegistro1400SC2020& c) {
        if (!c.DeveGerarRegistro1400)
            return;
        const std::string chave = std::to_string(c.CodigoRais) + "-" + c.CodigoIPM;
        if (auto it = somas.find(chave); it != somas.end())
            it->second.Valor = it->second.Valor + c.Valor;
        else
            somas.emplace(chave, c);
    };

    {
        auto compras = ks::ExecutarSQL(conexao_, kSQLCompras, FFiltro);
        for (compras->First(); !compras->Eof(); compras->Next()) {
            TRegistro1400SC2020 c;
            const std::string codigo = compras->FieldByName("CODITEMIPM").AsString();
            if (!ks::Trim(codigo).empty() && compras->FieldByName("CDMODELO").AsString() == "55") {
                c.CodigoIPM = codigo;
                c.CodigoRais = static_cast<int32_t>(compras->FieldByName("CODIGORAIS").AsInteger());
                c.Valor = compras->FieldByName("VALORTOTAL").AsDecimal();
                c.DeveGerarRegistro1400 = true;
            }
            somar(c);
        }
    }

    std::map<std::string, std::string> porAtividade, porOperacao;
    {
        auto codigos = ks::ExecutarSQL(conexao_, kSQLCodigos);
        for (codigos->First(); !codigos->Eof(); codigos->Next()) {
            auto& destino = codigos->FieldByName("ORIGEM").AsString() == "A" ? porAtividade : porOperacao;
            destino.emplace(ks::Trim(codigos->FieldByName("CODIGO").AsString()),
                            codigos->FieldByName("CODIGOIPM").AsString());
        }
    }
    auto codigoAtividade = [&](const std::string& atividade) {
        auto it = porAtividade.find(atividade);
        return it == porAtividade.end() ? std::string() : it->second;
    };

    std::shared_ptr<ks::TnClientDataSet> totais;
    {
        ks::TTransacaoLeitura leitura(conexao_);
        totais = ks::ExecutarSQL(conexao_, kSQLTotais, FFiltro);
        leitura.Confirmar();
    }
    for (totais->First(); !totais->Eof(); totais->Next()) {
        const std::string regra = ks::Trim(totais->FieldByName("REGRA").AsString());
        const int64_t operacao = totais->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const ks::TDateTime data = totais->FieldByName("DATATOTAL").AsDateTime();
        const ks::Decimal valor = totais->FieldByName("VALORTOTAL").AsDecimal();
        TRegistro1400SC2020 c;
        if (regra == "Q48")
            c = RegraTexto(totais->FieldByName("VALORTEXTO").AsString(), data, valor, codigoAtividade);
        if (regra == "Q51" && (data.DateOf() <= kNovaTabelaAtividades || (operacao != 851 && operacao != 857))) {
            c = TRegistro1400SC2020{};
            if (operacao != 0)
                if (auto it = porOperacao.find(std::to_string(operacao)); it != porOperacao.end())
                    c.CodigoIPM = it->second;
            c.CodigoRais = static_cast<int32_t>(totais->FieldByName("CODIGORAIS").AsInteger());
            c.Valor = valor;
            c.DeveGerarRegistro1400 = true;
        }
        somar(c);
    }
    totais.reset();

    if (FGerarRegistro1400SC2020)
        for (const auto& [chave, soma] : somas)
            FGerarRegistro1400SC2020(soma);
}

} // namespace kdox
