      *> A panel of native controls in a kiv window driven by the mouse
      *> and the keyboard through an input script: a click checks the
      *> check box, a click picks the list's second item, the combo box
      *> is dropped and an item clicked, and a click on the push button
      *> ends the converse with its key; a click chooses the second
      *> radio button. The data record and the controls' values are
      *> checked.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CONTROL-CLICKS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVGROUP.
       COPY KIVCONV.

       01  CLICK-DATA.
           05  CD-NAME                 PIC X(10) VALUE "Smith".
           05  CD-PRIORITY             PIC X VALUE "N".
           05  CD-CASH                 PIC X VALUE "Y".
           05  CD-CARD                 PIC X VALUE "N".
           05  CD-COLOUR               PIC X(5) VALUE "Red".
           05  CD-SIZE                 PIC X(5) VALUE "Small".

       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-FIELD                    PIC 99.
      *> Per field: name, kind, row, data offset, data length, item
      *> texts, and the control value GET-CONTROL-VALUE gives after
      *> the clicks.
       01  WS-FIELD-TABLE.
           05  FILLER PIC X(50) VALUE
               "NAME      e01000010               Smith     ".
           05  FILLER PIC X(50) VALUE
               "PRIORITY  c03010001               Y         ".
           05  FILLER PIC X(50) VALUE
               "CASH      r04011001               N         ".
           05  FILLER PIC X(50) VALUE
               "CARD      r05012001               Y         ".
           05  FILLER PIC X(50) VALUE
               "COLOUR    l07013005Red  GreenBlue Green     ".
           05  FILLER PIC X(50) VALUE
               "SIZE      o11018005SmallLarge     Large     ".
           05  FILLER PIC X(50) VALUE
               "OK        p13000000                         ".
       01  WS-FIELDS REDEFINES WS-FIELD-TABLE.
           05  WS-F OCCURS 7.
               10  WF-NAME             PIC X(10).
               10  WF-KIND             PIC X.
               10  WF-ROW              PIC 99.
               10  WF-OFFSET           PIC 999.
               10  WF-LENGTH           PIC 999.
               10  WF-ITEMS            PIC X(15).
               10  WF-VALUE            PIC X(10).
               10  FILLER              PIC X(6).
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-PANEL-WINDOW
           PERFORM DEFINE-PANEL

           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
      *> Focus kept on the first wait only; the letter is the program's.
           MOVE "b" TO KIV-CNV-ACCEPT
           PERFORM CONVERSE-PANEL
           MOVE "the push button's key" TO WS-LABEL
           MOVE 316 TO WS-WANT
           PERFORM EXPECT-KEY

           MOVE "the accept letter given" TO WS-LABEL
           MOVE KIV-CNV-ACCEPT TO WS-TEXT-GOT
           MOVE "b" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           MOVE "check box in the record" TO WS-LABEL
           MOVE CD-PRIORITY TO WS-TEXT-GOT
           MOVE "Y" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "radio buttons in the record" TO WS-LABEL
           MOVE CD-CASH TO WS-TEXT-GOT(1:1)
           MOVE CD-CARD TO WS-TEXT-GOT(2:1)
           MOVE "NY" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "list choice in the record" TO WS-LABEL
           MOVE CD-COLOUR TO WS-TEXT-GOT
           MOVE "Green" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "combo value in the record" TO WS-LABEL
           MOVE CD-SIZE TO WS-TEXT-GOT
           MOVE "Large" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "the name is kept" TO WS-LABEL
           MOVE CD-NAME TO WS-TEXT-GOT
           MOVE "Smith" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           PERFORM VARYING WS-FIELD FROM 2 BY 1 UNTIL WS-FIELD > 6
               PERFORM READ-CONTROL-VALUE
           END-PERFORM

           PERFORM END-SESSION
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               DISPLAY "record: " CLICK-DATA
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the clicks set every control and the record"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> Exit keys F1 (315) and F2 (316), the push button's.
           MOVE 4 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE X"3B013C01" TO KIV-PAN-TEXTS(1:4)
           PERFORM SET-PANEL
           PERFORM VARYING WS-FIELD FROM 1 BY 1 UNTIL WS-FIELD > 7
               PERFORM DEFINE-FIELD
           END-PERFORM
           INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-GRP-ID
           MOVE 4 TO KIV-GRP-ROW
           MOVE 2 TO KIV-GRP-MEMBER-COUNT
           MOVE 3 TO KIV-GRP-MEMBER-ID(1)
           MOVE 4 TO KIV-GRP-MEMBER-ID(2)
           MOVE 4 TO KIV-GRP-MEMBER-BYTES
           MOVE "a" TO KIV-GRP-KIND
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-GROUP-BLOCK
           SET KIV-SET-GROUP TO TRUE
           MOVE "SET-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-BIND-DATA-AREA TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK CLICK-DATA.

       DEFINE-FIELD.
           PERFORM NEW-FIELD
           MOVE WS-FIELD TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE WF-ROW(WS-FIELD) TO KIV-FLD-ROW
           IF WF-KIND(WS-FIELD) = "p"
               PERFORM SET-OK-BUTTON
           ELSE
               PERFORM DEFINE-CONTROL
           END-IF.

       DEFINE-CONTROL.
           MOVE WF-NAME(WS-FIELD) TO KIV-FLD-NAME
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE WF-OFFSET(WS-FIELD) TO KIV-FLD-DATA-OFFSET
           MOVE WF-LENGTH(WS-FIELD) TO KIV-FLD-DATA-LENGTH
           MOVE 10 TO KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           MOVE WF-KIND(WS-FIELD) TO KIV-FLD-CONTROL-KIND
           EVALUATE WF-KIND(WS-FIELD)
               WHEN "e"
                   MOVE 5 TO KIV-FLD-FORMAT-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "X(10)" TO KIV-FLD-TEXTS(1:5)
               WHEN "c" WHEN "r"
                   MOVE 2 TO KIV-FLD-VALUE-LIST-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "YN" TO KIV-FLD-TEXTS(1:2)
               WHEN "l" WHEN "o"
                   MOVE 5 TO KIV-FLD-ITEM-WIDTH
      *> Three rows of list; the combo box a drop-down list.
                   MOVE 30 TO KIV-FLD-HEIGHT-TENTHS
                   IF WF-KIND(WS-FIELD) = "o"
                       MOVE X"01" TO KIV-FLD-DATA-CLASS
                       MOVE 10 TO KIV-FLD-VALUE-LENGTH
                   ELSE
      *> The list keeps the order of its items.
                       MOVE "o" TO KIV-FLD-SUB-KIND
                       MOVE 15 TO KIV-FLD-VALUE-LENGTH
                   END-IF
                   MOVE KIV-FLD-VALUE-LENGTH TO KIV-FLD-TEXTS-SIZE
                   MOVE WF-ITEMS(WS-FIELD) TO KIV-FLD-TEXTS(1:15)
           END-EVALUATE
           PERFORM SET-FIELD.

       READ-CONTROL-VALUE.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           MOVE WF-NAME(WS-FIELD) TO KIV-FLD-NAME
           MOVE 10 TO KIV-FLD-TEXTS-SIZE KIV-FLD-VALUE-LENGTH
           SET KIV-GET-CONTROL-VALUE TO TRUE
           MOVE SPACES TO WS-LABEL
           STRING "GET-CONTROL-VALUE " WF-NAME(WS-FIELD)
               DELIMITED BY SIZE INTO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-FLD-TEXTS(1:10) TO WS-TEXT-GOT
           MOVE WF-VALUE(WS-FIELD) TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="CLICKS"==
           ==:PANEL:== BY =="CONTROLS"==
           ==:COLUMNS:== BY ==40== ==:ROWS:== BY ==15==.
