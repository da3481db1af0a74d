      *> Converses a panel of two fields through kiv and dm6local: with
      *> no input the converse returns at once on the first field the
      *> cursor can take; without a display and with exit keys it ends
      *> as a time-out and leaves the program's record as it was.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CONVERSE-FIELDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.

       01  ORDER-DATA.
           05  ORDER-NOTE              PIC X(10) VALUE "note".
           05  ORDER-CUSTOMER          PIC X(20) VALUE "Smith".

       01  WS-WHICH                    PIC 9.
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM DEFINE-PANEL
               PERFORM CONVERSE-WITHOUT-INPUT
               IF WS-WHICH = 2
                   PERFORM CONVERSE-WITHOUT-DISPLAY
               END-IF
               PERFORM END-SESSION
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "conversed in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> One exit key: F1 (315).
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE X"3B01" TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL
      *> Row 1: a note the cursor cannot take; row 2: the customer.
           PERFORM NEW-FIELD
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 1 TO KIV-FLD-ROW
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 10 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "NOTE" TO KIV-FLD-NAME
           MOVE 1 TO KIV-FLD-TAB-POSITION
           MOVE "y" TO KIV-FLD-INPUT-STATE
           MOVE 5 TO KIV-FLD-TEXTS-SIZE KIV-FLD-FORMAT-LENGTH
           MOVE "X(10)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD
           PERFORM NEW-FIELD
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 2 TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-DATA-OFFSET
           MOVE 20 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 2 TO KIV-FLD-TAB-POSITION
           MOVE 5 TO KIV-FLD-TEXTS-SIZE KIV-FLD-FORMAT-LENGTH
           MOVE "X(20)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD
      *> The area is the block: the runtime keeps its address only.
           SET KIV-BIND-DATA-AREA TO TRUE
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK ORDER-DATA
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK ORDER-DATA
           END-IF.

       CONVERSE-WITHOUT-INPUT.
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           MOVE "ORDER" TO KIV-CNV-PANEL
           MOVE "n" TO KIV-CNV-ACCEPT
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-CONVERSE TO TRUE
           MOVE "CONVERSE without input" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "start field" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-FIELD-ID TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "no key" TO WS-LABEL
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE 0 TO WS-WANT
           PERFORM CHECK-VALUE.

       CONVERSE-WITHOUT-DISPLAY.
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-CONVERSE TO TRUE
           MOVE "CONVERSE without a display" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "time-out key" TO WS-LABEL
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE -1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "cursor field" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-FIELD-ID TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "record kept" TO WS-LABEL
           MOVE ORDER-DATA TO WS-TEXT-GOT
           MOVE "note      Smith" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="ORDERWIN"==
           ==:PANEL:== BY =="ORDER"== ==:COLUMNS:== BY ==60==
           ==:ROWS:== BY ==10==.
       COPY TESTCALL.
       COPY TESTCHK.
