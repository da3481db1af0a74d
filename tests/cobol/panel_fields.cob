      *> Defines the fields of a panel and reads them back, through kiv
      *> and through dm6local: SET-PANEL, SET-FIELD, GET-FIELD by name,
      *> NEXT-FIELD, GET-CONTROL-VALUE of a check box, DELETE-FIELD, and
      *> the panel's data record length against the COBOL record that
      *> holds the fields' values.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PANEL-FIELDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  CODE-BLOCK.
           05  FUNCTION-CODE           PIC S9(4) COMP-5.
       01  PARAM-AREA                  PIC X(400).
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
      *> FieldBlock: lengths 26, 44, 74, part D, nine piece lengths; the
      *> 22 numbers; the 74 letters (name in 1-30, data class at 31,
      *> control kind at 70); the pieces one after the other.
       01  FIELD-BLOCK REDEFINES PARAM-AREA.
           05  FLD-RESULT              PIC S9(4) COMP-5.
           05  FLD-TABLE-SIZE          PIC S9(4) COMP-5.
           05  FLD-B-SIZE              PIC S9(4) COMP-5.
           05  FLD-C-SIZE              PIC S9(4) COMP-5.
           05  FLD-D-SIZE              PIC S9(4) COMP-5.
           05  FLD-PIECE               PIC S9(4) COMP-5 OCCURS 9.
           05  FLD-ID                  PIC S9(4) COMP-5.
           05  FLD-HANDLE              PIC S9(4) COMP-5 OCCURS 2.
           05  FLD-OCCURRENCE          PIC S9(4) COMP-5.
           05  FLD-BASE-ID             PIC S9(4) COMP-5.
           05  FLD-ROW                 PIC S9(4) COMP-5.
           05  FLD-COLUMN              PIC S9(4) COMP-5.
           05  FLD-DATA-OFFSET         PIC S9(4) COMP-5.
           05  FLD-SEQUENCE            PIC S9(4) COMP-5.
           05  FLD-TAB                 PIC S9(4) COMP-5.
           05  FLD-AREA-INDEX          PIC S9(4) COMP-5.
           05  FLD-WIDTH-TENTHS        PIC S9(4) COMP-5.
           05  FLD-HEIGHT-TENTHS       PIC S9(4) COMP-5.
           05  FLD-WIDTH-CHARS         PIC S9(4) COMP-5.
           05  FLD-DATA-LENGTH         PIC S9(4) COMP-5.
           05  FLD-MORE-WORDS          PIC S9(4) COMP-5 OCCURS 7.
           05  FLD-LETTERS.
               10  FLD-NAME            PIC X(30).
               10  FLD-DATA-CLASS      PIC X.
               10  FILLER              PIC X(38).
               10  FLD-CONTROL-KIND    PIC X.
               10  FILLER              PIC X(4).
           05  FLD-TEXT                PIC X(100).

      *> The record the program keeps the fields' values in.
       01  ORDER-DATA.
           05  ORDER-AMOUNT            PIC 9(4)V99.
           05  ORDER-CUSTOMER          PIC X(20).
           05  ORDER-PRIORITY          PIC X.

       01  WS-WHICH                    PIC 9.
       01  WS-ENTRY                    PIC X(8).
       01  WS-FAILURES                 PIC 9(4) VALUE 0.
       01  WS-COUNT                    PIC 9(4).
       01  WS-NAMES                    PIC X(40).
       01  WS-POSITION                 PIC 99.
       01  WS-LABEL                    PIC X(30).
       01  WS-GOT                      PIC S9(9).
       01  WS-WANT                     PIC S9(9).
       01  WS-SHOW-GOT                 PIC -9(9).
       01  WS-SHOW-WANT                PIC -9(9).
       01  WS-TEXT-GOT                 PIC X(40).
       01  WS-TEXT-WANT                PIC X(40).
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM DEFINE-FIELDS
               PERFORM READ-FIELDS-BACK
               PERFORM CHANGE-FIELDS
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "fields defined and read back in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-FIELDS.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 24 TO PAN-TABLE-SIZE
           MOVE 40 TO PAN-B-SIZE
           MOVE 76 TO PAN-C-SIZE
           MOVE 0 TO PAN-D-SIZE
           MOVE 60 TO PAN-WORD(1)
           MOVE 10 TO PAN-WORD(2)
           MOVE "ORDER" TO PAN-NAME
           MOVE 5 TO FUNCTION-CODE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> Row 2: the amount, a number edited as ZZZ9.99.
           PERFORM NEW-FIELD-BLOCK
           MOVE 2 TO FLD-ROW
           MOVE 0 TO FLD-DATA-OFFSET
           MOVE 7 TO FLD-WIDTH-CHARS
           MOVE 6 TO FLD-DATA-LENGTH
           MOVE "AMOUNT" TO FLD-NAME
           MOVE "n" TO FLD-DATA-CLASS
           MOVE 7 TO FLD-D-SIZE
           MOVE 7 TO FLD-PIECE(1)
           MOVE "ZZZ9.99" TO FLD-TEXT(1:7)
           MOVE "SET-FIELD AMOUNT" TO WS-LABEL
           PERFORM SET-FIELD
      *> Row 1: the customer, with an initial text.
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO FLD-ROW
           MOVE 6 TO FLD-DATA-OFFSET
           MOVE 20 TO FLD-WIDTH-CHARS
           MOVE 20 TO FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO FLD-NAME
           MOVE 17 TO FLD-D-SIZE
           MOVE 5 TO FLD-PIECE(1)
           MOVE 12 TO FLD-PIECE(3)
           MOVE "X(20)new customer" TO FLD-TEXT(1:17)
           MOVE "SET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM SET-FIELD
      *> Row 3: a check box whose value is Y or N.
           PERFORM NEW-FIELD-BLOCK
           MOVE 3 TO FLD-ROW
           MOVE 26 TO FLD-DATA-OFFSET
           MOVE 1 TO FLD-DATA-LENGTH
           MOVE "PRIORITY" TO FLD-NAME
           MOVE "c" TO FLD-CONTROL-KIND
           MOVE 10 TO FLD-D-SIZE
           MOVE 8 TO FLD-PIECE(2)
           MOVE 2 TO FLD-PIECE(6)
           MOVE "PriorityYN" TO FLD-TEXT(1:10)
           MOVE "SET-FIELD PRIORITY" TO WS-LABEL
           PERFORM SET-FIELD.

       READ-FIELDS-BACK.
           PERFORM NEW-FIELD-BLOCK
           MOVE "CUSTOMER" TO FLD-NAME
           MOVE 40 TO FLD-D-SIZE
           MOVE 5 TO FLD-PIECE(1)
           MOVE 20 TO FLD-PIECE(3)
           MOVE 8 TO FUNCTION-CODE
           MOVE "GET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "customer id" TO WS-LABEL
           MOVE FLD-ID TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "customer row" TO WS-LABEL
           MOVE FLD-ROW TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "customer picture and text" TO WS-LABEL
           MOVE FLD-TEXT(1:17) TO WS-TEXT-GOT
           MOVE "X(20)new customer" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> NEXT-FIELD from the start: the fields in row order, then 1.
           MOVE SPACES TO WS-NAMES
           MOVE 1 TO WS-POSITION
           MOVE 0 TO WS-COUNT
           PERFORM NEW-FIELD-BLOCK
           MOVE -1 TO FLD-RESULT
           MOVE 67 TO FUNCTION-CODE
           PERFORM CALL-RUNTIME
           PERFORM UNTIL FLD-RESULT NOT = 0 OR WS-COUNT > 5
               ADD 1 TO WS-COUNT
               STRING FLD-NAME DELIMITED BY SPACE
                      " " DELIMITED BY SIZE
                      INTO WS-NAMES WITH POINTER WS-POSITION
               MOVE 0 TO FLD-RESULT
               PERFORM CALL-RUNTIME
           END-PERFORM
           MOVE "NEXT-FIELD names" TO WS-LABEL
           MOVE WS-NAMES TO WS-TEXT-GOT
           MOVE "CUSTOMER AMOUNT PRIORITY" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "NEXT-FIELD at the end" TO WS-LABEL
           MOVE FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

      *> The check box is not checked: the second value, N.
           PERFORM NEW-FIELD-BLOCK
           MOVE "PRIORITY" TO FLD-NAME
           MOVE 4 TO FLD-D-SIZE
           MOVE 4 TO FLD-PIECE(3)
           MOVE 89 TO FUNCTION-CODE
           MOVE "GET-CONTROL-VALUE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "control value length" TO WS-LABEL
           MOVE FLD-PIECE(3) TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "control value" TO WS-LABEL
           MOVE FLD-TEXT(1:4) TO WS-TEXT-GOT
           MOVE "N" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The panel's data record is the program's record.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 24 TO PAN-TABLE-SIZE
           MOVE 40 TO PAN-B-SIZE
           MOVE 76 TO PAN-C-SIZE
           MOVE "ORDER" TO PAN-NAME
           MOVE 6 TO FUNCTION-CODE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "data record length" TO WS-LABEL
           MOVE PAN-WORD(7) TO WS-GOT
           MOVE LENGTH OF ORDER-DATA TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "field records" TO WS-LABEL
           MOVE PAN-WORD(5) TO WS-GOT
           MOVE 3 TO WS-WANT
           PERFORM CHECK-VALUE.

       CHANGE-FIELDS.
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO FLD-ID
           MOVE 36 TO FUNCTION-CODE
           MOVE "DELETE-FIELD 1" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM NEW-FIELD-BLOCK
           MOVE 99 TO FLD-ID
           MOVE "DELETE-FIELD 99" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM NEW-FIELD-BLOCK
           MOVE "AMOUNT" TO FLD-NAME
           MOVE 8 TO FUNCTION-CODE
           PERFORM CALL-RUNTIME
           MOVE "GET-FIELD of a deleted field" TO WS-LABEL
           MOVE FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
      *> A negative id is refused and changes nothing.
           PERFORM NEW-FIELD-BLOCK
           MOVE -5 TO FLD-ID
           MOVE "BAD" TO FLD-NAME
           MOVE 7 TO FUNCTION-CODE
           PERFORM CALL-RUNTIME
           MOVE "SET-FIELD with id -5" TO WS-LABEL
           MOVE FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE 16 TO FUNCTION-CODE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       NEW-FIELD-BLOCK.
           MOVE LOW-VALUES TO PARAM-AREA
           MOVE 26 TO FLD-TABLE-SIZE
           MOVE 44 TO FLD-B-SIZE
           MOVE 74 TO FLD-C-SIZE
           MOVE SPACES TO FLD-NAME
           MOVE 10 TO FLD-COLUMN.

       SET-FIELD.
           MOVE 7 TO FUNCTION-CODE
           PERFORM CALL-AND-EXPECT-0.

       CALL-RUNTIME.
           IF WS-WHICH = 1
               CALL "kiv" USING CODE-BLOCK PARAM-AREA
           ELSE
               CALL "dm6local" USING CODE-BLOCK PARAM-AREA
           END-IF.

       CALL-AND-EXPECT-0.
           MOVE 777 TO FLD-RESULT
           PERFORM CALL-RUNTIME
           MOVE FLD-RESULT TO WS-GOT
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
