-- What the import of the children of block C's goods documents writes besides the columns already there.

-- An adjustment row names the item it came from: its ICMS rate (its CFOP comes with block E's columns).
ALTER TABLE LCTOFISENTCOMPL ADD COLUMN ALIQIMPOSTO NUMERIC(7,2);
ALTER TABLE LCTOFISSAICOMPL ADD COLUMN ALIQIMPOSTO NUMERIC(7,2);

-- A tax-substitution row keeps the rate of its CFOP and its anticipation code (the state whose adjustment made it
-- comes with block E's columns).
ALTER TABLE LCTOFISENTSUBTRIBUT ADD COLUMN ALIQIMPOSTOCFOP NUMERIC(7,2);
ALTER TABLE LCTOFISENTSUBTRIBUT ADD COLUMN CODIGOANTECIPACAO INTEGER;
ALTER TABLE LCTOFISSAISUBTRIBUT ADD COLUMN ALIQIMPOSTOCFOP NUMERIC(7,2);
ALTER TABLE LCTOFISSAISUBTRIBUT ADD COLUMN CODIGOANTECIPACAO INTEGER;

-- The establishment's switches the import reads: Paraná's automatic adjustment codes ('1': the adjustment code is
-- kept on the row and 20001003 books under its automatic operation) and the import of the FCP amounts of C191.
ALTER TABLE CFGESTABFIS ADD COLUMN UTILIZAAUTCODIGOSPR VARCHAR(1);
ALTER TABLE CFGESTABFIS ADD COLUMN IMPORTARFCPC191 VARCHAR(1);

-- Every child row of an entry carries the entry's date.
ALTER TABLE LCTOFISENTSPEDC105 ADD COLUMN DATALCTOFIS DATE;
ALTER TABLE LCTOFISSAISPEDC105 ADD COLUMN DATALCTOFIS DATE;
