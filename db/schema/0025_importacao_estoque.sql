-- What the EFD ICMS/IPI import keeps of an inventoried product besides its key: the lines of one product and
-- inventory date merged (QTDEESTOQUE the sum of the quantities, PRECOUNIT the quantity-weighted unit value, VALORIR the
-- sum of the values for income tax), the taxes of the item (0 when imported), the first 40 characters of the line's
-- complement, when and by whom it was imported and its origin (3: imported from a file).
ALTER TABLE LCTOINV ADD COLUMN QTDEESTOQUE NUMERIC(15,6);
ALTER TABLE LCTOINV ADD COLUMN PRECOUNIT NUMERIC(18,6);
ALTER TABLE LCTOINV ADD COLUMN VALORIR NUMERIC(15,2);
ALTER TABLE LCTOINV ADD COLUMN VALORICMS NUMERIC(15,2);
ALTER TABLE LCTOINV ADD COLUMN VALORPIS NUMERIC(15,2);
ALTER TABLE LCTOINV ADD COLUMN VALORCOFINS NUMERIC(15,2);
ALTER TABLE LCTOINV ADD COLUMN DESCRCOMPLEMENTAR VARCHAR(40);
ALTER TABLE LCTOINV ADD COLUMN DATAHORALCTOINV TIMESTAMP;
ALTER TABLE LCTOINV ADD COLUMN CODIGOUSUARIO INTEGER;
ALTER TABLE LCTOINV ADD COLUMN ORIGEMDADO SMALLINT;

-- The ledger account of an inventory item row (PLANOESPEC), when the file names one the company has.
ALTER TABLE LCTOINVPROPRIEDADE ADD COLUMN CONTACTB BIGINT;

-- The count of the file's stock lines of one item and stock indicator, this one included.
ALTER TABLE SPEDFISK200 ADD COLUMN SEQ INTEGER;

-- The product that the analytic lines of an imported transport document (D190) become.
ALTER TABLE CFGIMPSPEDFIS ADD COLUMN CODIGOPRODUTOD190 INTEGER;
