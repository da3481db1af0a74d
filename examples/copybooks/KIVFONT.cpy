      *> FontBlock: the block of SET-FONT and GET-FONT; a font by its
      *> face, size and style, known to panels by its id.
      *>     MOVE 8 TO KIV-FNT-WIDTH
      *>     MOVE 16 TO KIV-FNT-HEIGHT
      *>     MOVE "f" TO KIV-FNT-PITCH
      *>     MOVE "Courier New" TO KIV-FNT-FACE
      *>     SET KIV-SET-FONT TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-FONT-BLOCK
      *> SET-FONT with id 0 returns the id of an equal font, else the
      *> lowest free one (1 to 500). SAVE-FONT-TABLE keeps the fonts in
      *> the library "fonts." and the product prefix (fonts.KIV).
       01  KIV-FONT-BLOCK.
           05  KIV-FNT-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-FNT-DONE        VALUE 0.
      *> The lengths: this table 8 bytes, 10 bytes of numbers, 6 of
      *> letters, the room for the face name.
           05  KIV-FNT-LENGTHS.
               10  KIV-FNT-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 8.
               10  KIV-FNT-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 10.
               10  KIV-FNT-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 6.
               10  KIV-FNT-FACE-SIZE   PIC S9(4) COMP-5 VALUE 30.
           05  KIV-FNT-NUMBERS.
               10  KIV-FNT-ID          PIC S9(4) COMP-5 VALUE 0.
      *> The cell the font is fitted to, in pixels.
               10  KIV-FNT-WIDTH       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FNT-HEIGHT      PIC S9(4) COMP-5 VALUE 0.
      *> The font while it exists (runtime's; never stored).
               10  KIV-FNT-HANDLE      USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
           05  KIV-FNT-LETTERS.
      *> "f" fixed pitch, "b" bold; the others any letter for yes.
               10  KIV-FNT-PITCH       PIC X VALUE LOW-VALUE.
               10  KIV-FNT-WEIGHT      PIC X VALUE LOW-VALUE.
               10  KIV-FNT-ITALIC      PIC X VALUE LOW-VALUE.
               10  KIV-FNT-STRIKE-OUT  PIC X VALUE LOW-VALUE.
               10  KIV-FNT-UNDERLINE   PIC X VALUE LOW-VALUE.
               10  KIV-FNT-SPARE       PIC X VALUE LOW-VALUE.
           05  KIV-FNT-FACE            PIC X(30) VALUE SPACES.
