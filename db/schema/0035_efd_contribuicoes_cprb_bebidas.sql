-- EFD Contribuições: the revenue split of the contribution on gross revenue (register 0145), the beverage
-- incidence table of an item (register 0208), the nature of the credit base of a credit type and the consumption of
-- an outgoing utility document (block C).

-- The company's option for the social-security contribution on gross revenue, from DATAOPCAO on.
CREATE TABLE OPCAOCONTRPATRONAL (
    CODIGOEMPRESA INTEGER NOT NULL,
    DATAOPCAO DATE NOT NULL,
    PRIMARY KEY (CODIGOEMPRESA, DATAOPCAO)
);

-- The operation codes of the payroll-contribution totals that count as revenue of the activities under the
-- contribution on gross revenue, by list: 'OPER_PRODUTO' (products), 'NATUREZA_PRESTSERVICO' (services) and
-- 'NATUREZA_COMERCIO' (trade). Filled by the payroll side; the codes are not known here.
CREATE TABLE CONTRPATRONALCODIGO (
    LISTA VARCHAR(30) NOT NULL,
    CODIGOOPERACAOFIS INTEGER NOT NULL,
    PRIMARY KEY (LISTA, CODIGOOPERACAOFIS)
);

ALTER TABLE TOTALCONTPATRONALDET ADD COLUMN CODIGOOPERACAOFIS INTEGER;

-- The company's payroll-contribution totals by operation code.
CREATE TABLE TOTALCONTPATRONAL (
    CODIGOEMPRESA INTEGER NOT NULL,
    DATATOTAL DATE NOT NULL,
    CODIGOOPERACAOFIS INTEGER NOT NULL,
    VALORTOTAL1 NUMERIC(15,2),
    VALORTOTAL2 NUMERIC(15,2),
    VALORTOTAL3 NUMERIC(15,2),
    VALORTOTAL4 NUMERIC(15,2),
    PRIMARY KEY (CODIGOEMPRESA, DATATOTAL, CODIGOOPERACAOFIS)
);

-- The establishment's total gross revenue per month of competence, as declared to social security.
CREATE TABLE INSSRECEITA (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    COMPET DATE NOT NULL,
    RECEITATOTAL NUMERIC(15,2),
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, COMPET)
);

-- Beverage incidence: the product's table, group and brand, and the brands' descriptions.
ALTER TABLE PRODUTO ADD COLUMN IDTABINCID VARCHAR(2);
ALTER TABLE PRODUTO ADD COLUMN IDTABINCIDGRUPO VARCHAR(2);
ALTER TABLE PRODUTO ADD COLUMN IDTABINCIDMARCA INTEGER;

CREATE TABLE TABELAINCIDENCIAMARCA (
    IDTABINCIDMARCA INTEGER NOT NULL,
    DESCRTABINCIDMARCA VARCHAR(60),
    PRIMARY KEY (IDTABINCIDMARCA)
);

-- The nature of the credit base (NAT_BC_CRED, two digits) of a stored credit type, where the two differ. A credit
-- type not listed is written as kept, with zeros on the left. Filled by the office; the product's types are not
-- known here.
CREATE TABLE TIPOCREDITOEFD (
    TIPOCREDITO VARCHAR(10) NOT NULL,
    NATBCCRED VARCHAR(2) NOT NULL,
    PRIMARY KEY (TIPOCREDITO)
);

-- The total consumption (kWh) of an outgoing utility document, summed in the daily consolidation C600.
ALTER TABLE LCTOFISSAISPEDC500 ADD COLUMN CONSTOTKWH NUMERIC(15,3);
