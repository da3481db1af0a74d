      *> The reference for the picture benchmark: every value of the table
      *> MOVEd to each numeric-edited item and back to a numeric item.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. picture_moves.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 I         PIC S9(9) COMP-5.
       01 E1        PIC ZZ,ZZ9.99-.
       01 E2        PIC $$$,$$9.99.
       01 E3        PIC ZZZZ9.99CR.
       01 E4        PIC -9(5).99.
       01 E5        PIC ZZ,ZZ9.99+.
       01 E6        PIC $$$,$$9.99DB.
       01 E7        PIC Z(4)9.99.
       01 E8        PIC 99999.99.
       01 SIGNED-BACK   PIC S9(5)V99.
       01 UNSIGNED-BACK PIC 9(5)V99.
       LINKAGE SECTION.
       01 VALS.
          05 VAL    PIC S9(5)V99 OCCURS 1024.
       01 VAL-COUNT PIC S9(9) COMP-5.
       01 LAST-BACK PIC S9(5)V99.
       PROCEDURE DIVISION USING VALS VAL-COUNT LAST-BACK.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > VAL-COUNT
               MOVE VAL(I) TO E1  MOVE E1 TO SIGNED-BACK
               MOVE VAL(I) TO E2  MOVE E2 TO UNSIGNED-BACK
               MOVE VAL(I) TO E3  MOVE E3 TO SIGNED-BACK
               MOVE VAL(I) TO E4  MOVE E4 TO SIGNED-BACK
               MOVE VAL(I) TO E5  MOVE E5 TO SIGNED-BACK
               MOVE VAL(I) TO E6  MOVE E6 TO SIGNED-BACK
               MOVE VAL(I) TO E7  MOVE E7 TO UNSIGNED-BACK
               MOVE VAL(I) TO E8  MOVE E8 TO UNSIGNED-BACK
           END-PERFORM
           MOVE SIGNED-BACK TO LAST-BACK
           GOBACK.
