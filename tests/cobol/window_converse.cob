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
      *> DISPLAY-AND-CONVERSE: the ConverseBlock and the record.
       COPY TESTCNVB REPLACING ==:DATA-SIZE:== BY ==20==.
           05  ORDER-CUSTOMER          PIC X(20).
       01  WS-KEYS.
           05  WS-KEYS-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  WS-KEYS-LENGTH          PIC S9(4) COMP-5 VALUE 4.
           05  WS-KEY-1                PIC S9(4) COMP-5 VALUE 315.
           05  WS-KEY-2                PIC S9(4) COMP-5 VALUE 0.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           MOVE 4 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE WS-EXIT-KEYS TO KIV-PAN-TEXTS(1:4)
           PERFORM SET-PANEL

           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 20 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-TEXTS-SIZE KIV-FLD-FORMAT-LENGTH
           MOVE "X(20)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD

           PERFORM CONVERSE-ORDERS
           MOVE "key code after Enter" TO WS-LABEL
           MOVE 13 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE ORDER-CUSTOMER TO WS-TEXT-GOT
           MOVE "Smith" TO WS-TEXT-WANT
           MOVE "data typed" TO WS-LABEL
           PERFORM CHECK-TEXT

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-KEYS
           SET KIV-SET-TYPE-AHEAD TO TRUE
           MOVE "SET-TYPE-AHEAD" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM CONVERSE-ORDERS
           MOVE "key code typed ahead" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY

           PERFORM END-SESSION
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the converse took the typed name and Enter"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

      *> Each converse starts from a block the program cleared.
       CONVERSE-ORDERS.
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           PERFORM CONVERSE-PANEL.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="MAINWIN"==
           ==:PANEL:== BY =="ORDERS"== ==:COLUMNS:== BY ==40==
           ==:ROWS:== BY ==10==.
       COPY TESTCALL.
       COPY TESTCHK.
