      *> Stores a panel in a new library and reads it back in a new
      *> session, through kiv and through dm6local: CREATE-LIBRARY,
      *> SET-PANEL, WRITE-PANEL, CLOSE-LIBRARY, END-SESSION,
      *> OPEN-LIBRARY,
      *> OPEN-WINDOW, LOAD-PANEL, GET-PANEL, GET-WINDOW, a window sized
      *> from the panel, and NEXT-LIBRARY-PANEL.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. LIBRARY-PANELS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  CODE-BLOCK.
           05  FUNCTION-CODE           PIC S9(4) COMP-5.
       01  PARAM-AREA                  PIC X(400).
      *> LibraryBlock: lengths 10, numeric, letters, -, name length.
       01  LIBRARY-BLOCK REDEFINES PARAM-AREA.
           05  LIB-RESULT              PIC S9(4) COMP-5.
           05  LIB-TABLE-SIZE          PIC S9(4) COMP-5.
           05  LIB-NUMERIC-SIZE        PIC S9(4) COMP-5.
           05  LIB-LETTERS-SIZE        PIC S9(4) COMP-5.
           05  LIB-UNUSED              PIC S9(4) COMP-5.
           05  LIB-NAME-LENGTH         PIC S9(4) COMP-5.
           05  LIB-NUMERIC             PIC X(2).
           05  LIB-LETTERS             PIC X(2).
           05  LIB-PATH                PIC X(20).
      *> PanelBlock: lengths 24, 40, 76, part D, eight piece lengths.
       01  PANEL-BLOCK REDEFINES PARAM-AREA.
           05  PAN-RESULT              PIC S9(4) COMP-5.
           05  PAN-TABLE-SIZE          PIC S9(4) COMP-5.
           05  PAN-B-SIZE              PIC S9(4) COMP-5.
           05  PAN-C-SIZE              PIC S9(4) COMP-5.
           05  PAN-D-SIZE              PIC S9(4) COMP-5.
           05  PAN-PIECE               PIC S9(4) COMP-5 OCCURS 8.
           05  PAN-WORD                PIC S9(4) COMP-5 OCCURS 20.
           05  PAN-NAME                PIC X(8).
           05  PAN-LETTERS             PIC X(68).
           05  PAN-TEXT                PIC X(100).
      *> WindowBlock: lengths 10, 42, 38, caption part, caption length.
       01  WINDOW-BLOCK REDEFINES PARAM-AREA.
           05  WIN-RESULT              PIC S9(4) COMP-5.
           05  WIN-TABLE-SIZE          PIC S9(4) COMP-5.
           05  WIN-B-SIZE              PIC S9(4) COMP-5.
           05  WIN-C-SIZE              PIC S9(4) COMP-5.
           05  WIN-CAPTION-SIZE        PIC S9(4) COMP-5.
           05  WIN-CAPTION-LENGTH      PIC S9(4) COMP-5.
           05  WIN-WORD                PIC S9(4) COMP-5 OCCURS 21.
           05  WIN-NAME                PIC X(8).
           05  WIN-PANEL               PIC X(8).
           05  WIN-LETTERS             PIC X(22).
           05  WIN-CAPTION             PIC X(80).
       01  NAME-BLOCK REDEFINES PARAM-AREA.
           05  NAME-RESULT             PIC S9(4) COMP-5.
           05  NAME-TEXT               PIC X(8).

       01  WS-WHICH                    PIC 9.
       01  WS-ENTRY                    PIC X(8).
       01  WS-FAILURES                 PIC 9(4) VALUE 0.
       01  WS-LABEL                    PIC X(30).
       01  WS-GOT                      PIC S9(9).
       01  WS-WANT                     PIC S9(9).
       01  WS-SHOW-GOT                 PIC -9(9).
       01  WS-SHOW-WANT                PIC -9(9).
       01  WS-TEXT-GOT                 PIC X(20).
       01  WS-TEXT-WANT                PIC X(20).
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM STORE-PANEL
               PERFORM READ-PANEL-BACK
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "panels stored and read back in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       STORE-PANEL.
           MOVE "w " TO WS-TEXT-WANT
           PERFORM FILL-LIBRARY-BLOCK
           MOVE 24 TO FUNCTION-CODE
           MOVE "CREATE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 24 TO PAN-TABLE-SIZE
           MOVE 40 TO PAN-B-SIZE
           MOVE 76 TO PAN-C-SIZE
           MOVE 20 TO PAN-D-SIZE
           MOVE 12 TO PAN-PIECE(2)
           MOVE 60 TO PAN-WORD(1)
           MOVE 18 TO PAN-WORD(2)
           MOVE "ORDERS" TO PAN-NAME
           MOVE "Order screen" TO PAN-TEXT(1:12)
           MOVE 5 TO FUNCTION-CODE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           MOVE 22 TO FUNCTION-CODE
           MOVE "WRITE-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE 23 TO FUNCTION-CODE
           MOVE "CLOSE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE 16 TO FUNCTION-CODE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       READ-PANEL-BACK.
           MOVE "r " TO WS-TEXT-WANT
           PERFORM FILL-LIBRARY-BLOCK
           MOVE 1 TO FUNCTION-CODE
           MOVE "OPEN-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           PERFORM FILL-WINDOW-BLOCK
           MOVE 70 TO WIN-WORD(5)
           MOVE 20 TO WIN-WORD(6)
           MOVE "MAINWIN" TO WIN-NAME
           MOVE 0 TO FUNCTION-CODE
           MOVE "OPEN-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           MOVE LOW-VALUES TO PARAM-AREA
           MOVE "ORDERS" TO NAME-TEXT
           MOVE 2 TO FUNCTION-CODE
           MOVE "LOAD-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> All piece lengths 0: the whole part D and the piece lengths.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 24 TO PAN-TABLE-SIZE
           MOVE 40 TO PAN-B-SIZE
           MOVE 76 TO PAN-C-SIZE
           MOVE 100 TO PAN-D-SIZE
           MOVE "ORDERS" TO PAN-NAME
           MOVE 6 TO FUNCTION-CODE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "panel width" TO WS-LABEL
           MOVE PAN-WORD(1) TO WS-GOT
           MOVE 60 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel height" TO WS-LABEL
           MOVE PAN-WORD(2) TO WS-GOT
           MOVE 18 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel part D size" TO WS-LABEL
           MOVE PAN-D-SIZE TO WS-GOT
           MOVE 20 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "caption piece length" TO WS-LABEL
           MOVE PAN-PIECE(2) TO WS-GOT
           MOVE 12 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel caption" TO WS-LABEL
           MOVE PAN-TEXT(1:12) TO WS-TEXT-GOT
           MOVE "Order screen" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM FILL-WINDOW-BLOCK
           MOVE "MAINWIN" TO WIN-NAME
           MOVE 34 TO FUNCTION-CODE
           MOVE "GET-WINDOW MAINWIN" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "window number" TO WS-LABEL
           MOVE WIN-WORD(1) TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window columns" TO WS-LABEL
           MOVE WIN-WORD(5) TO WS-GOT
           MOVE 70 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window panel" TO WS-LABEL
           MOVE WIN-PANEL TO WS-TEXT-GOT
           MOVE "ORDERS" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> A window opened from the panel takes its size and caption.
           PERFORM FILL-WINDOW-BLOCK
           MOVE "ORDERS" TO WIN-PANEL
           MOVE 0 TO FUNCTION-CODE
           MOVE "OPEN-WINDOW from panel" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM FILL-WINDOW-BLOCK
           MOVE "ORDERS" TO WIN-NAME
           MOVE 34 TO FUNCTION-CODE
           MOVE "GET-WINDOW ORDERS" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "panel window number" TO WS-LABEL
           MOVE WIN-WORD(1) TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel window columns" TO WS-LABEL
           MOVE WIN-WORD(5) TO WS-GOT
           MOVE 60 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel window rows" TO WS-LABEL
           MOVE WIN-WORD(6) TO WS-GOT
           MOVE 18 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "caption length" TO WS-LABEL
           MOVE WIN-CAPTION-LENGTH TO WS-GOT
           MOVE 12 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window caption" TO WS-LABEL
           MOVE WIN-CAPTION(1:12) TO WS-TEXT-GOT
           MOVE "Order screen" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The library holds one panel, then the end of its directory.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE SPACES TO NAME-TEXT
           MOVE 56 TO FUNCTION-CODE
           MOVE "NEXT-LIBRARY-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "first library panel" TO WS-LABEL
           MOVE NAME-TEXT TO WS-TEXT-GOT
           MOVE "ORDERS" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           PERFORM CALL-RUNTIME
           MOVE "NEXT-LIBRARY-PANEL at the end" TO WS-LABEL
           MOVE NAME-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           MOVE 16 TO FUNCTION-CODE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The letters to use are in WS-TEXT-WANT; the file is named after
      *> the library that writes it.
       FILL-LIBRARY-BLOCK.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 10 TO LIB-TABLE-SIZE
           MOVE 2 TO LIB-NUMERIC-SIZE
           MOVE 2 TO LIB-LETTERS-SIZE
           MOVE 20 TO LIB-NAME-LENGTH
           MOVE WS-TEXT-WANT(1:2) TO LIB-LETTERS
           MOVE SPACES TO LIB-PATH
           IF WS-WHICH = 1
               MOVE "kivpanels.pan" TO LIB-PATH
           ELSE
               MOVE "dm6panels.pan" TO LIB-PATH
           END-IF.

       FILL-WINDOW-BLOCK.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 10 TO WIN-TABLE-SIZE
           MOVE 42 TO WIN-B-SIZE
           MOVE 38 TO WIN-C-SIZE
           MOVE 80 TO WIN-CAPTION-SIZE
           MOVE 0 TO WIN-CAPTION-LENGTH.

       CALL-RUNTIME.
           MOVE 777 TO NAME-RESULT
           IF WS-WHICH = 1
               CALL "kiv" USING CODE-BLOCK PARAM-AREA
           ELSE
               CALL "dm6local" USING CODE-BLOCK PARAM-AREA
           END-IF.

       CALL-AND-EXPECT-0.
           PERFORM CALL-RUNTIME
           MOVE NAME-RESULT TO WS-GOT
           MOVE 0 TO WS-WANT
           PERFORM CHECK-VALUE.

       CHECK-VALUE.
           IF WS-GOT NOT = WS-WANT
               MOVE WS-GOT TO WS-SHOW-GOT
               MOVE WS-WANT TO WS-SHOW-WANT
               DISPLAY "FAIL " WS-ENTRY " " WS-LABEL " got " WS-SHOW-GOT
                   " want " WS-SHOW-WANT
               ADD 1 TO WS-FAILURES
           END-IF.

       CHECK-TEXT.
           IF WS-TEXT-GOT NOT = WS-TEXT-WANT
               DISPLAY "FAIL " WS-ENTRY " " WS-LABEL
                   " got '" WS-TEXT-GOT "' want '" WS-TEXT-WANT "'"
               ADD 1 TO WS-FAILURES
           END-IF.
