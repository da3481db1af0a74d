      *> RowBindBlock: the block of BIND-REPEAT-GROUP-AREAS and
      *> GET-REPEAT-GROUP-POSITION. It binds a program's own table
      *> (OCCURS) to a repeat group, which then shows and takes back
      *> its rows:
      *>     MOVE 1 TO KIV-RWB-GROUP-ID
      *>     SET KIV-RWB-BY-ADDRESS TO TRUE
      *>     SET KIV-RWB-DATA-AREA TO ADDRESS OF ROW-TABLE
      *>     MOVE 50 TO KIV-RWB-ROWS-HELD
      *>     SET KIV-BIND-REPEAT-GROUP-AREAS TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-ROW-BIND-BLOCK
      *> The table holds the rows from KIV-RWB-FIRST-HELD on, one
      *> after the other, each as the group's members lie in the
      *> panel's data record; the colour and state areas one byte per
      *> member of each row. Addresses are USAGE POINTER (8 bytes):
      *> the runtime keeps them whole. A null address binds nothing.
      *> When scrolling reaches rows the table does not hold, the
      *> converse ends with the row request key -7: bind again with
      *> the rows asked for. Row numbers beyond 16 bits go in
      *> KIV-RWB-POSITION with a negative kind (-1) and the modes -1.
      *> GET-REPEAT-GROUP-POSITION fills KIV-RWB-POSITION.
       01  KIV-ROW-BIND-BLOCK.
           05  KIV-RWB-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-RWB-DONE        VALUE 0.
      *> The lengths: this table 16 bytes, 18 bytes of words, no part
      *> 2, three addresses, no rows in the block, the position.
           05  KIV-RWB-LENGTHS.
               10  KIV-RWB-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 16.
               10  KIV-RWB-WORDS-SIZE  PIC S9(4) COMP-5 VALUE 18.
               10  KIV-RWB-SPARE-SIZE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-AREAS-SIZE  PIC S9(4) COMP-5 VALUE 24.
               10  KIV-RWB-DATA-ROWS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-COLOUR-ROWS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-STATE-ROWS-SIZE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-POSITION-SIZE
                                       PIC S9(4) COMP-5 VALUE 16.
           05  KIV-RWB-WORDS.
      *> 0: group 1.
               10  KIV-RWB-GROUP-ID    PIC S9(4) COMP-5 VALUE 0.
      *> The occurrence input is on, counted from the top; 0: none.
               10  KIV-RWB-CURRENT     PIC S9(4) COMP-5 VALUE 0.
      *> 1: the first visible row becomes KIV-RWB-FIRST-VISIBLE;
      *> -1: the position's; 0: it stays.
               10  KIV-RWB-FIRST-MODE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-FIRST-VISIBLE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-KIND        PIC S9(4) COMP-5 VALUE 0.
                   88  KIV-RWB-NOTHING VALUE 0.
                   88  KIV-RWB-BY-ADDRESS
                                       VALUE 1.
                   88  KIV-RWB-BY-ADDRESS-AT-POSITION
                                       VALUE -1.
                   88  KIV-RWB-PANEL-AREAS
                                       VALUE 3.
               10  KIV-RWB-FIRST-HELD  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-ROWS-HELD   PIC S9(4) COMP-5 VALUE 0.
      *> 1: the group's row count becomes KIV-RWB-ROW-COUNT; -1: the
      *> position's total; 0: it stays.
               10  KIV-RWB-COUNT-MODE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RWB-ROW-COUNT   PIC S9(4) COMP-5 VALUE 0.
           05  KIV-RWB-AREAS.
               10  KIV-RWB-DATA-AREA   USAGE POINTER VALUE NULL.
               10  KIV-RWB-COLOUR-AREA USAGE POINTER VALUE NULL.
               10  KIV-RWB-STATE-AREA  USAGE POINTER VALUE NULL.
      *> Row numbers from the top of all rows, 32 bits.
           05  KIV-RWB-POSITION.
               10  KIV-RWB-POS-CURRENT USAGE BINARY-LONG VALUE 0.
               10  KIV-RWB-POS-FIRST-VISIBLE
                                       USAGE BINARY-LONG VALUE 0.
               10  KIV-RWB-POS-FIRST-HELD
                                       USAGE BINARY-LONG VALUE 0.
               10  KIV-RWB-POS-TOTAL-ROWS
                                       USAGE BINARY-LONG VALUE 0.
