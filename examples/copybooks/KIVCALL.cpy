      *> Blocks of the KIV and DM6LOCAL call interface.
      *> Every 16-bit word is little-endian: declare it COMP-5 (GnuCOBOL's
      *> plain COMP is big-endian). CALL "kiv" USING KIV-CODE-BLOCK block.
       01  KIV-CODE-BLOCK.
           05  KIV-FUNCTION-CODE       PIC S9(4) COMP-5.
      *> A block whose first word only receives the result.
       01  KIV-RESULT-BLOCK.
           05  KIV-RESULT              PIC S9(4) COMP-5.
      *> NameBlock: result word and an 8-character name, blank-padded.
       01  KIV-NAME-BLOCK.
           05  KIV-NAME-RESULT         PIC S9(4) COMP-5.
           05  KIV-NAME                PIC X(8).
      *> TextBlock: result word, text length, text.
       01  KIV-TEXT-BLOCK.
           05  KIV-TEXT-RESULT         PIC S9(4) COMP-5.
           05  KIV-TEXT-LENGTH         PIC S9(4) COMP-5.
           05  KIV-TEXT                PIC X(512).
