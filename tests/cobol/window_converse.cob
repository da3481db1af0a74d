      *> DISPLAY-AND-CONVERSE through kiv on the window system: the panel
      *> ORDERS in a window, a name typed into its text field by the
      *> input script, Enter (an exit key of the panel) ends it. The
      *> data area holds the name, the key code is 13. Then the keys of
      *> SET-TYPE-AHEAD end a second converse with 315 without input.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WINDOW-CONVERSE.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-EXIT-KEYS.
           05  WS-EXIT-ENTER           PIC S9(4) COMP-5 VALUE 13.
           05  WS-EXIT-F1              PIC S9(4) COMP-5 VALUE 315.
       01  WS-CONVERSE.
           05  WS-CNV-RESULT           PIC S9(4) COMP-5 VALUE 0.
           05  WS-CNV-TABLE.
               10  FILLER              PIC S9(4) COMP-5 VALUE 20.
               10  FILLER              PIC S9(4) COMP-5 VALUE 40.
               10  FILLER              PIC S9(4) COMP-5 VALUE 106.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 20.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
           05  WS-CNV-NUMERIC.
               10  WS-CNV-KEY          PIC S9(4) COMP-5.
               10  FILLER              PIC X(38).
           05  WS-CNV-CHARACTER.
               10  WS-CNV-PANEL        PIC X(8).
               10  FILLER              PIC X(98).
           05  WS-CNV-DATA             PIC X(20).
       01  WS-KEYS.
           05  WS-KEYS-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  WS-KEYS-LENGTH          PIC S9(4) COMP-5 VALUE 4.
           05  WS-KEY-1                PIC S9(4) COMP-5 VALUE 315.
           05  WS-KEY-2                PIC S9(4) COMP-5 VALUE 0.
       01  WS-EMPTY.
           05  WS-EMPTY-RESULT         PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(14) VALUE LOW-VALUES.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "MAINWIN" TO KIV-WIN-NAME
           MOVE 40 TO KIV-WIN-COLUMNS
           MOVE 10 TO KIV-WIN-ROWS
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 40 TO KIV-PAN-WIDTH
           MOVE 10 TO KIV-PAN-HEIGHT
           MOVE "ORDERS" TO KIV-PAN-NAME
           MOVE 4 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE WS-EXIT-KEYS TO KIV-PAN-TEXTS(1:4)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 20 TO KIV-FLD-WIDTH
           MOVE 20 TO KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-TEXTS-SIZE
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH
           MOVE "X(20)" TO KIV-FLD-TEXTS(1:5)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-SET-FIELD TO TRUE
           MOVE "SET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           PERFORM CONVERSE-ORDERS
           MOVE WS-CNV-KEY TO WS-GOT
           MOVE 13 TO WS-WANT
           MOVE "key code after Enter" TO WS-LABEL
           PERFORM CHECK-VALUE
           MOVE WS-CNV-DATA TO WS-TEXT-GOT
           MOVE "Smith" TO WS-TEXT-WANT
           MOVE "data typed" TO WS-LABEL
           PERFORM CHECK-TEXT

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-KEYS
           SET KIV-SET-TYPE-AHEAD TO TRUE
           MOVE "SET-TYPE-AHEAD" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM CONVERSE-ORDERS
           MOVE WS-CNV-KEY TO WS-GOT
           MOVE 315 TO WS-WANT
           MOVE "key code typed ahead" TO WS-LABEL
           PERFORM CHECK-VALUE

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-EMPTY
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the converse took the typed name and Enter"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       CONVERSE-ORDERS.
           MOVE LOW-VALUES TO WS-CNV-NUMERIC WS-CNV-CHARACTER
           MOVE "ORDERS" TO WS-CNV-PANEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-CONVERSE
           SET KIV-DISPLAY-AND-CONVERSE TO TRUE
           MOVE "DISPLAY-AND-CONVERSE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.
       COPY TESTCHK.
