      *> The ConverseBlock of DISPLAY-AND-CONVERSE with the record after
      *> it, in KIVCONV's names. Its lengths table goes on past the parts
      *> to the areas that follow them, of which only the record (the
      *> data area) is given: :DATA-SIZE: bytes. The program goes on with
      *> the record at level 05, after the COPY.
       01  KIV-CONVERSE-BLOCK.
           05  KIV-CNV-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CNV-LENGTHS.
               10  KIV-CNV-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 20.
               10  KIV-CNV-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 40.
               10  KIV-CNV-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 106.
      *> No position part and no option letters.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  KIV-CNV-DATA-SIZE   PIC S9(4) COMP-5
                                       VALUE :DATA-SIZE:.
      *> No colour, state or control-value areas.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
           05  KIV-CNV-NUMBERS.
               10  KIV-CNV-KEY         PIC S9(4) COMP-5.
               10  KIV-CNV-CURSOR-FIELD-ID
                                       PIC S9(4) COMP-5.
               10  FILLER              PIC X(4).
               10  KIV-CNV-CURSOR-OCCURRENCE
                                       PIC S9(4) COMP-5.
               10  FILLER              PIC X(10).
               10  KIV-CNV-OPTIONS     PIC S9(4) COMP-5.
               10  FILLER              PIC X(6).
               10  KIV-CNV-POINT-COLUMN
                                       PIC S9(4) COMP-5.
               10  FILLER              PIC X(10).
           05  KIV-CNV-LETTERS.
               10  KIV-CNV-PANEL       PIC X(8).
               10  FILLER              PIC X(98).
